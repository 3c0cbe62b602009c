#pragma once

#include <QString>

#include <optional>

class BenchOptions;
class ResultTable;
class WindowWatcher;
class XDisplay;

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
    std::optional<double> startOnce(const XDisplay &display, WindowWatcher &watcher,
        const QString &program, QString &error) const;
    std::optional<double> exitOnce(const XDisplay &display, WindowWatcher &watcher, bool copied,
        bool &kept, QString &error) const;

    const BenchOptions &m_options;
    QString m_folder;
    ResultTable &m_table;
};
