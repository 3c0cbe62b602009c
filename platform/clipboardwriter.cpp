// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "clipboardwriter.h"

#include "clipboardkeeper.h"
#include "eventswithoutinput.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QWindow>

#include <memory>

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
    // The compositor may refuse the content: a copy is kept to offer once more and to hand
    // to a keeper.
    const std::unique_ptr<QMimeData> kept = copyOf(*data);
    const bool focused = awaitFocus(window);
    if (offer(data, window))
        return true;
    // The focus was late (a loaded machine): offered again now that it is back.
    if (!focused && awaitFocus(window) && offer(copyOf(*kept).release(), window))
        return true;
    return keeperHolds(*kept);
}

bool ClipboardWriter::keeperHolds(const QMimeData &data)
{
    return ClipboardKeeper::holdNow(data, m_waits.answer);
}

std::unique_ptr<QMimeData> ClipboardWriter::copyOf(const QMimeData &data)
{
    auto copy = std::make_unique<QMimeData>();
    for (const QString &format : data.formats())
        copy->setData(format, data.data(format));
    return copy;
}

bool ClipboardWriter::offer(QMimeData *data, const QWindow *window)
{
    m_answers = 0;
    set(data);
    awaitAnswer();
    QObject::disconnect(m_listening);
    // Qt reports a change of its own when it learns that no window of the program has the
    // keyboard focus (it drops what another program offered): no answer, and the compositor
    // is about to refuse. The focus change comes with it, and is let through first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A compositor that has not answered may still cancel the content.
    return owns() && m_answers > 0 && hasFocus(window);
}

bool ClipboardWriter::hasFocus(const QWindow *window)
{
    return !window || QGuiApplication::focusWindow() == window;
}

bool ClipboardWriter::awaitFocus(const QWindow *window) const
{
    EventsWithoutInput::runUntil([window] { return hasFocus(window); }, m_waits.focus);
    return hasFocus(window);
}

void ClipboardWriter::awaitAnswer()
{
    EventsWithoutInput::runUntil([this] { return m_answers > 0 || !owns(); }, m_waits.answer);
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
