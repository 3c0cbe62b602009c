// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

// What a measuring child process tells the driver: one "name=value" line per figure, a
// list of values separated by commas.
class ChildReport
{
public:
    static ChildReport parse(const QByteArray &output);
    static void write(const char *name, double value);
    static void write(const char *name, const QList<double> &values);

    bool has(const QByteArray &name) const { return m_values.contains(name); }
    double number(const QByteArray &name) const;
    QList<double> numbers(const QByteArray &name) const;

private:
    QHash<QByteArray, QByteArray> m_values;
};
