// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "windowwatcher.h"
#include "xdisplay.h"

#include <QString>

#include <memory>
#include <optional>

class BenchOptions;
class ResultTable;

// The figures that need the real program on a real (virtual) X display: start-up against
// a minimal Qt Widgets program, and the end of the program after "Wyjdź" with and without
// text on the clipboard.
class DesktopBench
{
public:
    DesktopBench(const BenchOptions &options, const QString &folder, ResultTable &table);

    void measureStartup();
    void measureExit();

private:
    // A private display and the watcher of its windows, both running.
    struct WatchedDesktop
    {
        explicit WatchedDesktop(const QString &folder)
            : display(folder)
        { }
        XDisplay display;
        std::optional<WindowWatcher> watcher;
    };
    // Null, with the figure marked as failed, when either cannot run.
    std::unique_ptr<WatchedDesktop> startDesktop(const QString &figure);

    std::optional<double> startOnce(const XDisplay &display, WindowWatcher &watcher,
        const QString &program, QString &error) const;
    std::optional<double> exitOnce(const XDisplay &display, WindowWatcher &watcher, bool copied,
        bool &kept, QString &error) const;

    const BenchOptions &m_options;
    QString m_folder;
    ResultTable &m_table;
};
