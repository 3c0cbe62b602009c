// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// How the driver was asked to run: the full set of sizes and runs, or the quick mode that
// only proves every measurement still works (--quick, or ZAPISKOR_BENCH_QUICK=1).
class BenchOptions
{
public:
    // Returns false, with a message in error, for arguments it does not know.
    bool parse(const QStringList &arguments, QString &error);
    static QString usage();

    bool wants(const QString &group) const { return m_only.isEmpty() || m_only.contains(group); }

    bool quick = false;
    // --verbose: every single measurement on the standard error.
    bool verbose = false;
    int runs = 5;
    int keysPerRun = 10;
    qint64 smallSize = 1 << 20;
    qint64 mediumSize = 10 << 20;
    qint64 largeSize = 100 << 20;
    qint64 pasteSize = 1 << 20;
    QString resultsFile;
    QString program;
    QString minimalProgram;
    QString self;

private:
    void useQuickSizes();

    QStringList m_only;
};
