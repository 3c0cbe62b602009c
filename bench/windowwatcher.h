// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "benchclock.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <sys/types.h>
#include <xcb/xcb.h>

// Watches an X display from outside the programs on it: which top-level windows appear,
// when they are shown, and every time they are drawn (the DAMAGE extension). It judges the
// editor and the baseline program alike, without any help from either.
class WindowWatcher
{
public:
    struct Ready
    {
        double shownMs;
        double lastDrawnMs;
        double lastRunMs;
        double readyMs;
        int drawings;
        xcb_window_t window;
    };

    explicit WindowWatcher(const QByteArray &display);
    ~WindowWatcher();
    WindowWatcher(const WindowWatcher &) = delete;
    WindowWatcher &operator=(const WindowWatcher &) = delete;

    bool isValid() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }

    // Follows the program with process id pid, started at start, until its main window has
    // been shown and drawn and then neither the window changed nor the program's main
    // thread ran for a quiet spell. Times are counted from start; the ready time is the
    // last drawing or running before the quiet spell.
    std::optional<Ready> waitForReady(
        pid_t pid, BenchClock::time_point start, BenchClock::time_point deadline);
    bool waitUntilGone(xcb_window_t window, BenchClock::time_point deadline);
    // Waits until a new override-redirect window, such as a menu, is shown.
    bool waitForPopup(BenchClock::time_point deadline);

    // Waits until the selection has an owner (owned true) or has none (owned false).
    bool waitForSelectionOwner(const char *selection, bool owned, BenchClock::time_point deadline);
    xcb_window_t selectionOwner(const char *selection);
    // Makes a window of the watcher's own the clipboard's owner: whatever held the
    // clipboard lets it go.
    void takeClipboard();
    xcb_window_t ownWindow() const { return m_own; }

private:
    struct Drawing
    {
        int count = 0;
        BenchClock::time_point last;
    };

    void connectTo(const QByteArray &display);
    bool queryDamage();
    void watch(xcb_window_t window, BenchClock::time_point now);
    void handle(xcb_generic_event_t *event, BenchClock::time_point now);
    void takeEvents(int timeoutMs);
    xcb_atom_t atom(const char *name);
    quint32 windowPid(xcb_window_t window);
    void resetState();

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_own = 0;
    quint8 m_damageOpcode = 0;
    quint8 m_damageEvent = 0;
    QString m_problem;

    pid_t m_pid = 0;
    xcb_window_t m_main = 0;
    BenchClock::time_point m_shownAt;
    QSet<xcb_window_t> m_watched;
    QHash<xcb_window_t, Drawing> m_drawing;
    QSet<xcb_window_t> m_destroyed;
    int m_popups = 0;
};
