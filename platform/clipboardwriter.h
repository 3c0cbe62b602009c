// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMetaObject>

#include <chrono>
#include <memory>

class QMimeData;
class QWindow;

// Puts content on the desktop's clipboard for a window and tells whether the desktop took
// it. KWin refuses the clipboard to a program that has no keyboard focus at that moment,
// and Qt closes a menu, taking the focus from the window, before the chosen item's action
// runs; the focus comes back some milliseconds later. So the content is set once the window
// is Qt's focus window again (or a deadline has passed, and then once more when the focus is
// back), and where the desktop answers later (Wayland: the new selection is offered back, or
// the source is cancelled) the answer is awaited. KWin can still refuse a window Qt sees
// focused: after a menu closes it gives the keyboard focus back only at the next input. The
// content refused goes to a keeper process then, which sets it through the compositor's
// data-control protocol, bound to no focus, where the compositor has one. Input events wait
// meanwhile, so that nothing edits the text under a cut.
class ClipboardWriter
{
public:
    struct Waits
    {
        std::chrono::milliseconds focus;
        std::chrono::milliseconds answer;
    };
    // Long enough for a loaded machine; spent only when the desktop does not answer.
    static constexpr Waits defaultWaits { std::chrono::milliseconds(1000),
        std::chrono::milliseconds(2000) };

    explicit ClipboardWriter(Waits waits = defaultWaits);
    virtual ~ClipboardWriter();
    ClipboardWriter(const ClipboardWriter &) = delete;
    ClipboardWriter &operator=(const ClipboardWriter &) = delete;

    // Takes data over. True when the clipboard holds it once the desktop has answered; where
    // a compositor decides and has not answered in time, false, as it may still cancel.
    bool write(QMimeData *data, const QWindow *window);

protected:
    // The desktop's clipboard: Qt's, for the platform the program runs on.
    virtual void set(QMimeData *data);
    virtual bool owns() const;
    // Whether a Wayland compositor decides: it may refuse a program without the keyboard
    // focus, and tells later whether it took the content. An X server takes it at once.
    virtual bool compositorDecides() const;
    // The desktop said something about the clipboard after set().
    void noteAnswer() { ++m_answers; }
    // Whether a keeper process took the content the desktop refused to this program.
    virtual bool keeperHolds(const QMimeData &data);

private:
    static std::unique_ptr<QMimeData> copyOf(const QMimeData &data);
    static bool hasFocus(const QWindow *window);
    bool offer(QMimeData *data, const QWindow *window);
    bool awaitFocus(const QWindow *window) const;
    void awaitAnswer();

    Waits m_waits;
    int m_answers = 0;
    QMetaObject::Connection m_listening;
};
