// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "eventswithoutinput.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

void EventsWithoutInput::runUntil(const std::function<bool()> &done, std::chrono::milliseconds time)
{
    const QDeadlineTimer deadline(time);
    // A condition already met returns without running any events.
    if (done())
        return;
    QEventLoop loop;
    QTimer check;
    // done() is polled about every 5 ms, so it must be cheap and bear repeated calls. Nothing
    // tells the caller whether the condition or the deadline ended the wait; it has to check for
    // itself.
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    check.start(std::chrono::milliseconds(5));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
