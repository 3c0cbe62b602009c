// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyboardfocuscatchup.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

void KeyboardFocusCatchUp::installWhereNeeded()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    qApp->installEventFilter(new KeyboardFocusCatchUp(qApp));
}

QWidget *KeyboardFocusCatchUp::windowToActivate(const QObject *receiver)
{
    const auto *widget = qobject_cast<const QWidget *>(receiver);
    if (!widget || QApplication::activeWindow())
        return nullptr;
    QWidget *window = widget->window();
    return window->isVisible() ? window : nullptr;
}

bool KeyboardFocusCatchUp::eventFilter(QObject *watched, QEvent *event)
{
    // Qt asks the focus widget whether it takes a key itself (ShortcutOverride) before it
    // looks for a shortcut.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        if (QWidget *window = windowToActivate(watched)) {
            // Qt's own call for this; Qt's later activation of the same window changes nothing.
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            QApplication::setActiveWindow(window);
            QT_WARNING_POP
        }
    }
    return QObject::eventFilter(watched, event);
}
