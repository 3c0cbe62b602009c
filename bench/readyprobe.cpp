// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "readyprobe.h"

#include "benchclock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

// Filters events on the application object, which sees those of every widget, and counts them
// along with the paints of one widget. waitUntilReady() compares the event count around each pass.
ReadyProbe::ReadyProbe(QWidget *painted)
    : m_painted(painted)
{
    QCoreApplication::instance()->installEventFilter(this);
}

ReadyProbe::~ReadyProbe()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool ReadyProbe::eventFilter(QObject *watched, QEvent *event)
{
    ++m_events;
    if (watched == m_painted && event->type() == QEvent::Paint)
        ++m_paints;
    // False lets the event go on to its receiver.
    return false;
}

bool ReadyProbe::waitUntilReady(std::chrono::milliseconds limit)
{
    const auto deadline = BenchClock::now() + limit;
    for (;;) {
        const quint64 before = m_events;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // A pass that delivered events may have queued more, so only an idle pass counts.
        if (m_paints > 0 && m_events == before)
            return true;
        if (BenchClock::now() >= deadline)
            return false;
    }
}
