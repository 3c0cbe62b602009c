// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

class QWindow;

// GNOME's compositor places a window over the window it is transient for only when it is a
// dialog, and a Wayland window is one only once its surface has been marked modal through
// gtk_shell1, which Qt does not speak. A ModalSurface marks each surface Qt makes for a
// dialog's window, where the compositor offers gtk_shell1. Reaching the surface takes Qt's
// platform native interface, a private API: nothing is sent unless the program runs on the
// Qt it was built with and what Qt hands out are the Wayland objects asked for. Elsewhere the
// window stays as Qt makes it, transient for its parent and placed by the compositor.
class ModalSurface : public QObject
{
    Q_OBJECT

public:
    // Has window (which then owns the watcher) marked as each of its surfaces is first
    // exposed: Qt has given the surface its role by then and not yet its first frame, with
    // which the compositor places it. Watching a window twice watches it once.
    static void watch(QWindow &window);

    // What decides whether a surface may be marked, as found where the program runs.
    struct Facts
    {
        QString platform;
        QString builtQt;
        QString runningQt;
        // The Wayland interfaces of the objects the native interface handed out, empty where
        // it handed out none.
        QString display;
        QString surface;
    };
    // Why a surface with these facts is not marked, or an empty string where it is.
    static QString refusal(const Facts &facts);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ModalSurface(QWindow &window);

    void markCurrentSurface(QWindow &window);

    // The surface last marked: Qt may keep a surface while the window is hidden, and the
    // compositor takes one request for its extension per surface.
    void *m_marked = nullptr;
};
