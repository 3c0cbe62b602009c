// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "benchoptions.h"

#include <QFileInfo>

namespace {

// Turns the driver's command line and one environment variable into the settings of a run. Parsing
// fills in the program paths, lets the environment choose the quick sizes, then walks the
// arguments from left to right and stops at the first one it cannot accept. The group names below
// both check the value of --only and make up the list in the usage text.
const QStringList groups = { QStringLiteral("open"), QStringLiteral("save"),
    QStringLiteral("typing"), QStringLiteral("paste"), QStringLiteral("line"),
    QStringLiteral("startup"), QStringLiteral("exit") };

} // namespace

QString BenchOptions::usage()
{
    return QStringLiteral("usage: zapiskor_bench [--quick] [--verbose] [--runs N] [--results FILE] "
                          "[--only %1]")
        .arg(groups.join(u','));
}

void BenchOptions::useQuickSizes()
{
    quick = true;
    runs = 1;
    keysPerRun = 3;
    smallSize = 16 << 10;
    mediumSize = 64 << 10;
    largeSize = 256 << 10;
    pasteSize = 8 << 10;
}

bool BenchOptions::parse(const QStringList &arguments, QString &error)
{
    program = QStringLiteral(ZAPISKOR_PROGRAM);
    minimalProgram = QStringLiteral(ZAPISKOR_MINIMAL_PROGRAM);
    self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    // Any value except an empty one or "0" turns quick mode on, so "false" does too.
    const QByteArray quickFromEnvironment = qgetenv("ZAPISKOR_BENCH_QUICK");
    if (!quickFromEnvironment.isEmpty() && quickFromEnvironment != "0")
        useQuickSizes();

    // Held back until the loop ends, because a later --quick sets runs to 1: "--runs 3 --quick"
    // still gives 3.
    int runsAsked = 0;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // An option that lacks its value falls through to the last branch and is reported as an
        // unknown argument.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--quick")) {
            useQuickSizes();
        } else if (argument == QLatin1String("--verbose")) {
            verbose = true;
        } else if (argument == QLatin1String("--runs") && hasValue) {
            runsAsked = arguments[++i].toInt();
            if (runsAsked < 1) {
                error = QStringLiteral("--runs needs a positive number");
                return false;
            }
        } else if (argument == QLatin1String("--results") && hasValue) {
            resultsFile = arguments[++i];
        } else if (argument == QLatin1String("--only") && hasValue) {
            m_only = arguments[++i].split(u',', Qt::SkipEmptyParts);
            for (const QString &group : m_only) {
                if (!groups.contains(group)) {
                    error = QStringLiteral("unknown group: ") + group;
                    return false;
                }
            }
        } else {
            error = QStringLiteral("unknown argument: ") + argument;
            return false;
        }
    }
    if (runsAsked > 0)
        runs = runsAsked;
    return true;
}
