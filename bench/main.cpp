// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

// zapiskor_bench: measures the editor against Qt's own widgets in one run and prints one
// table. `--child ...` is the measuring side, started by the driver for every measurement.

#include "benchoptions.h"
#include "childscenarios.h"
#include "desktopbench.h"
#include "editbench.h"
#include "resultsfile.h"
#include "resulttable.h"
#include "samplefiles.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

int drive(const QStringList &arguments)
{
    BenchOptions options;
    QString error;
    if (!options.parse(arguments, error)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(error), qPrintable(BenchOptions::usage()));
        return 2;
    }
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/zapiskor-bench-XXXXXX"));
    if (!folder.isValid()) {
        std::fprintf(stderr, "zapiskor_bench: no temporary folder\n");
        return 1;
    }
    std::fprintf(
        stderr, "zapiskor_bench: making the sample files in %s\n", qPrintable(folder.path()));
    SampleFiles files(folder.path(), options);
    if (!files.create()) {
        std::fprintf(stderr, "zapiskor_bench: cannot write the sample files\n");
        return 1;
    }

    ResultTable table;
    DesktopBench desktop(options, folder.path(), table);
    if (options.wants(QStringLiteral("startup")))
        desktop.measureStartup();
    EditBench edit(options, files, table);
    if (options.wants(QStringLiteral("open")))
        edit.measureOpen();
    if (options.wants(QStringLiteral("save")))
        edit.measureSave();
    if (options.wants(QStringLiteral("typing")))
        edit.measureTyping();
    if (options.wants(QStringLiteral("paste")))
        edit.measurePaste();
    if (options.wants(QStringLiteral("exit")))
        desktop.measureExit();
    if (options.wants(QStringLiteral("line")))
        edit.measureSingleLine();

    const QString text = table.text();
    std::printf("\n%s\n", qPrintable(text));
    if (!options.resultsFile.isEmpty() && !ResultsFile::write(options, text)) {
        std::fprintf(stderr, "zapiskor_bench: cannot write %s\n", qPrintable(options.resultsFile));
        return 1;
    }
    // A missed target is a finding; a figure that could not be measured is a failure.
    return table.failures() == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return ChildScenarios::run(argc, argv);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return drive(arguments);
}
