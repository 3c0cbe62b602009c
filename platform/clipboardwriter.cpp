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
    const bool compositor = compositorDecides();
    if (compositor)
        awaitFocus(window);
    m_answers = 0;
    set(data);
    if (compositor)
        awaitAnswer();
    QObject::disconnect(m_listening);
    // A compositor that has not answered may still cancel the content.
    return owns() && (!compositor || m_answers > 0);
}

void ClipboardWriter::awaitFocus(const QWindow *window) const
{
    runEventsUntil(
        [window] { return !window || QGuiApplication::focusWindow() == window; }, m_waits.focus);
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
