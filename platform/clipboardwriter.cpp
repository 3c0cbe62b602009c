// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "clipboardwriter.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

// Runs the event loop, user input held back, until done() or the time is up.
void runEventsUntil(const std::function<bool()> &done, std::chrono::milliseconds time)
{
    const QDeadlineTimer deadline(time);
    if (done())
        return;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    check.start(std::chrono::milliseconds(5));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

ClipboardWriter::ClipboardWriter(Waits waits)
    : m_waits(waits)
{ }

ClipboardWriter::~ClipboardWriter()
{
    QObject::disconnect(m_listening);
}

bool ClipboardWriter::write(QMimeData *data, const QWindow *window)
{
    if (!compositorDecides()) {
        set(data);
        QObject::disconnect(m_listening);
        return owns();
    }
    if (awaitFocus(window))
        return offer(data);
    // The focus is late (a loaded machine): this first offer may be refused, so a copy of the
    // content is kept to offer once more when the focus is back.
    auto again = std::make_unique<QMimeData>();
    for (const QString &format : data->formats())
        again->setData(format, data->data(format));
    if (offer(data))
        return true;
    return awaitFocus(window) && offer(again.release());
}

bool ClipboardWriter::offer(QMimeData *data)
{
    m_answers = 0;
    set(data);
    awaitAnswer();
    QObject::disconnect(m_listening);
    // A compositor that has not answered may still cancel the content.
    return owns() && m_answers > 0;
}

bool ClipboardWriter::awaitFocus(const QWindow *window) const
{
    const auto focused = [window] { return !window || QGuiApplication::focusWindow() == window; };
    runEventsUntil(focused, m_waits.focus);
    return focused();
}

void ClipboardWriter::awaitAnswer()
{
    runEventsUntil([this] { return m_answers > 0 || !owns(); }, m_waits.answer);
}

void ClipboardWriter::set(QMimeData *data)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data);
    // Qt reports the change it made itself at once; what comes after is the desktop's: the
    // selection offered back when it took the content, a cancelled source when it did not.
    m_listening = QObject::connect(
        clipboard, &QClipboard::changed, clipboard, [this](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard)
                noteAnswer();
        });
}

bool ClipboardWriter::owns() const
{
    // Qt's clipboard on its offscreen platform lives in this process, takes everything and
    // does not tell ownership.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
        return true;
    return QGuiApplication::clipboard()->ownsClipboard();
}

bool ClipboardWriter::compositorDecides() const
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
