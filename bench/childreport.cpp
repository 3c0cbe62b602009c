// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "childreport.h"

#include <cstdio>

// Carries figures from a measuring child to the driver as lines of text on standard output.
// Writing flushes after each line, so figures already reported are not lost in a buffer if the
// child dies later. Parsing keeps names and values as trimmed text, and they become numbers only
// when asked for.
ChildReport ChildReport::parse(const QByteArray &output)
{
    ChildReport report;
    for (const QByteArray &line : output.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        // Lines without a name before the first equals sign are skipped; a repeated name keeps its
        // last value.
        if (equals > 0)
            report.m_values.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return report;
}

void ChildReport::write(const char *name, double value)
{
    std::printf("%s=%.6f\n", name, value);
    std::fflush(stdout);
}

void ChildReport::write(const char *name, const QList<double> &values)
{
    QByteArray joined;
    for (const double value : values) {
        if (!joined.isEmpty())
            joined += ',';
        joined += QByteArray::number(value, 'f', 6);
    }
    std::printf("%s=%s\n", name, joined.constData());
    std::fflush(stdout);
}

double ChildReport::number(const QByteArray &name) const
{
    // A missing or unreadable value gives 0, so only has() tells an absent figure from a measured
    // zero.
    return m_values.value(name).toDouble();
}

QList<double> ChildReport::numbers(const QByteArray &name) const
{
    QList<double> values;
    // A missing name splits into one empty part, which fails to convert and leaves the list empty.
    for (const QByteArray &part : m_values.value(name).split(',')) {
        bool ok = false;
        const double value = part.toDouble(&ok);
        if (ok)
            values.append(value);
    }
    return values;
}
