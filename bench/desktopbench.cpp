// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktopbench.h"

#include "benchoptions.h"
#include "childprocess.h"
#include "resulttable.h"
#include "samples.h"
#include "windowwatcher.h"
#include "xdisplay.h"

#include <QFileInfo>

#include <cstdio>

namespace {

using namespace std::chrono_literals;
using Unit = ResultTable::Unit;

// A ratio of medians: with 500 ms for the minimal program, the editor's target is 600 ms.
constexpr double startupLimit = 1.2;
// Milliseconds, set against the difference of the two medians: 60 ms without a copy and 85 ms with
// one make 25 ms.
constexpr double exitLimitMs = 50.0;
const QString xdotool = QStringLiteral("/usr/bin/xdotool");
const QString typedText = QStringLiteral("Notatka dla schowka 123");

void progress(const QString &what)
{
    std::fprintf(stderr, "zapiskor_bench: %s\n", qPrintable(what));
}

// Runs xdotool to its end; false when it fails or hangs.
bool runXdotool(const XDisplay &display, const QStringList &arguments)
{
    ChildProcess tool;
    // The 10 s count from the moment the tool has started; a tool that ends in time but reports
    // failure still gives false.
    return tool.start(QStringList { xdotool } + arguments, display.environment())
        && tool.waitForExit(BenchClock::now() + 10s) && tool.succeeded();
}

} // namespace

// Options and table are held by reference and must outlive this object; the folder is a copy.
DesktopBench::DesktopBench(const BenchOptions &options, const QString &folder, ResultTable &table)
    : m_options(options)
    , m_folder(folder)
    , m_table(table)
{ }

// The result is the watcher's readyMs, not the time of the first showing; error is set only when
// nothing is returned.
std::optional<double> DesktopBench::startOnce(
    const XDisplay &display, WindowWatcher &watcher, const QString &program, QString &error) const
{
    ChildProcess process;
    // Taken before the process is created, so that creating it counts as start-up.
    const auto start = BenchClock::now();
    if (!process.start({ program }, display.environment())) {
        error = QStringLiteral("cannot start ") + program;
        return std::nullopt;
    }
    const std::optional<WindowWatcher::Ready> shown
        = watcher.waitForReady(process.pid(), start, start + 30s);
    // Comes before the check, so that a program that showed no window is stopped too.
    process.terminate();
    if (!shown) {
        error = QStringLiteral("no window shown within 30 s");
        return std::nullopt;
    }
    // The next start is held back until this window has left the display, or for 5 s at most.
    watcher.waitUntilGone(shown->window, BenchClock::now() + 5s);
    if (m_options.verbose)
        std::fprintf(stderr,
            "  %s: shown %.1f ms, last drawn %.1f ms (%d drawings), last ran %.1f ms\n",
            qPrintable(QFileInfo(program).fileName()), shown->shownMs, shown->lastDrawnMs,
            shown->drawings, shown->lastRunMs);
    return shown->readyMs;
}

std::unique_ptr<DesktopBench::WatchedDesktop> DesktopBench::startDesktop(const QString &figure)
{
    auto desktop = std::make_unique<WatchedDesktop>(m_folder);
    QString error;
    if (!desktop->display.start(error)) {
        m_table.addFailure(figure, error);
        return nullptr;
    }
    // The watcher needs the name of a running display, hence the optional that is filled here.
    // Being declared after the display, it is also destroyed before it.
    desktop->watcher.emplace(desktop->display.name());
    if (!desktop->watcher->isValid()) {
        m_table.addFailure(figure, desktop->watcher->problem());
        return nullptr;
    }
    return desktop;
}

// Both programs are started the same way, one after the other, the order swapped every
// round; the first start of each only warms the caches.
void DesktopBench::measureStartup()
{
    progress(QStringLiteral("start-up"));
    const QString figure
        = QStringLiteral("Start-up to main window shown and idle (vs minimal Qt Widgets program)");
    const std::unique_ptr<WatchedDesktop> desktop = startDesktop(figure);
    if (!desktop)
        return;
    XDisplay &display = desktop->display;
    WindowWatcher &watcher = *desktop->watcher;
    QString error;
    // Indexed by the bool of the inner loop: 0 is the minimal program, 1 the editor.
    Samples ready[2];
    // An even number gives both orders the same share: 5 runs make 10 counted rounds, 5 of them
    // with the editor first.
    const int rounds = m_options.quick ? 1 : 2 * m_options.runs;
    for (int round = -1; round < rounds; ++round) {
        // Exactly one of the two is true. Round 0 gives editor, minimal; round 1 the reverse. For
        // round -1 the remainder is -1, so the second test has to be "not 0" instead of "equal to
        // 1".
        for (const bool editor : { round % 2 == 0, round % 2 != 0 }) {
            const std::optional<double> elapsed = startOnce(
                display, watcher, editor ? m_options.program : m_options.minimalProgram, error);
            if (!elapsed) {
                m_table.addFailure(figure, error);
                return;
            }
            if (round >= 0)
                ready[editor].add(*elapsed);
        }
    }
    m_table.addRatio(
        figure, ready[1].median(), ready[0].median(), Unit::Milliseconds, startupLimit);
}

// Starts the editor, types a line, selects it, copies it or not, and leaves through
// Plik > Wyjdź by keys. Gives the time from the key that picks "Wyjdź" to the end of the
// editor's process; kept tells whether the clipboard was offered again after the end.
std::optional<double> DesktopBench::exitOnce(
    const XDisplay &display, WindowWatcher &watcher, bool copied, bool &kept, QString &error) const
{
    // Whatever a keeper from the last round holds is let go first.
    watcher.takeClipboard();
    ChildProcess program;
    const auto start = BenchClock::now();
    if (!program.start({ m_options.program }, display.environment())) {
        error = QStringLiteral("cannot start the program");
        return std::nullopt;
    }
    const std::optional<WindowWatcher::Ready> shown
        = watcher.waitForReady(program.pid(), start, start + 30s);
    // Each step runs only if the one before it succeeded. With --sync xdotool waits for the window
    // to be active, so that the text and the shortcuts reach the editor.
    const bool prepared = shown
        && runXdotool(display,
            { QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                QString::number(shown->window) })
        && runXdotool(display,
            { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), typedText })
        && runXdotool(display, { QStringLiteral("key"), QStringLiteral("ctrl+a") })
        && (!copied || runXdotool(display, { QStringLiteral("key"), QStringLiteral("ctrl+c") }));
    // The copy is done once the clipboard has left the watcher's own window.
    bool copyTaken = !copied;
    const auto copyDeadline = BenchClock::now() + 5s;
    while (prepared && !copyTaken && BenchClock::now() < copyDeadline) {
        const xcb_window_t owner = watcher.selectionOwner("CLIPBOARD");
        copyTaken = owner != XCB_WINDOW_NONE && owner != watcher.ownWindow();
    }
    // The menu must be open before the next key: a "w" sent too early would go into the text
    // instead of picking the entry.
    if (!prepared || !copyTaken
        || !runXdotool(display, { QStringLiteral("key"), QStringLiteral("alt+p") })
        || !watcher.waitForPopup(BenchClock::now() + 5s)) {
        error = QStringLiteral("could not drive the program to its menu");
        return std::nullopt;
    }
    ChildProcess key;
    const auto pressed = BenchClock::now();
    // Not waited for here: the time ends with the editor, not with xdotool. The tool's own start
    // lies inside the time in both kinds of run, so it largely drops out of the difference.
    key.start({ xdotool, QStringLiteral("key"), QStringLiteral("w") }, display.environment());
    if (!program.waitForExit(pressed + 20s)) {
        error = QStringLiteral("the program did not end within 20 s");
        return std::nullopt;
    }
    const double elapsed = millisecondsBetween(pressed, program.endedAt());
    // Collected only after the elapsed time is taken, so a slow xdotool cannot lengthen it.
    key.waitForExit(BenchClock::now() + 10s);
    // A keeper may well get the editor's window number again: the clipboard is seen
    // without an owner first, then with one.
    kept = copied && watcher.waitForSelectionOwner("CLIPBOARD", false, BenchClock::now() + 5s)
        && watcher.waitForSelectionOwner("CLIPBOARD", true, BenchClock::now() + 5s);
    return elapsed;
}

void DesktopBench::measureExit()
{
    progress(QStringLiteral("exit"));
    const QString figure
        = QStringLiteral("Exit after Wyjdź with text on the clipboard (vs without)");
    if (!QFileInfo(xdotool).isExecutable()) {
        m_table.addFailure(figure, QStringLiteral("xdotool is not installed"));
        return;
    }
    const std::unique_ptr<WatchedDesktop> desktop = startDesktop(figure);
    if (!desktop)
        return;
    XDisplay &display = desktop->display;
    WindowWatcher &watcher = *desktop->watcher;
    QString error;
    Samples exitTime[2];
    int kept = 0;
    for (int round = 0; round < m_options.runs; ++round) {
        for (const bool copied : { round % 2 == 0, round % 2 != 0 }) {
            bool keptThisTime = false;
            const std::optional<double> elapsed
                = exitOnce(display, watcher, copied, keptThisTime, error);
            if (!elapsed) {
                m_table.addFailure(figure, error);
                return;
            }
            exitTime[copied].add(*elapsed);
            kept += keptThisTime ? 1 : 0;
        }
    }
    // Lets go of what a keeper from the last copied round may hold, before the display is taken
    // down at the end of the method.
    watcher.takeClipboard();
    m_table.addDifference(
        figure, exitTime[1].median(), exitTime[0].median(), Unit::Milliseconds, exitLimitMs);
    // Each round has one exit with a copy, so the number of runs is the total that kept is counted
    // against.
    m_table.addInformation(QStringLiteral("Clipboard still offered after exit"),
        QStringLiteral("%1 of %2 runs").arg(kept).arg(m_options.runs), QStringLiteral("–"));
}
