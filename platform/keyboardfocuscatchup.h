// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QWidget;

// A Wayland compositor sends keys only to the surface that has the keyboard focus, yet Qt
// makes a window active again only a round trip with the compositor after it got the focus
// back. KWin gives the focus back after a menu chosen by keys has gone only at the next key,
// so that key came while Qt had no active window; shortcuts (Alt+E, Ctrl+C) count only in
// the active window, and it was lost. The key itself shows where the focus is: its window
// is made active as the key comes, before Qt looks for a shortcut.
class KeyboardFocusCatchUp : public QObject
{
    Q_OBJECT

public:
    // On Wayland, watches the application's keys for the rest of its life.
    static void installWhereNeeded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    // The window a key for receiver shows to have the keyboard focus, or none where Qt
    // already has an active window.
    static QWidget *windowToActivate(const QObject *receiver);
};
