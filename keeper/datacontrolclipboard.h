// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <utility>

// The Wayland clipboard held through the compositor's data-control protocol, the way a
// clipboard manager holds it: ext-data-control-v1 where the compositor has it, else
// wlroots' zwlr-data-control-unstable-v1 (sway, KDE Plasma and other wlroots desktops).
class DataControlClipboard
{
public:
    // A MIME type and the bytes a program asking for it gets.
    using Format = std::pair<QByteArray, QByteArray>;

    // Takes the clipboard of the session's first seat with formats and serves them until
    // another program takes the clipboard or the compositor goes away. False when the
    // clipboard could not be taken. taken() runs once the compositor holds the selection.
    static bool serve(const QList<Format> &formats, const std::function<void()> &taken = {});
};
