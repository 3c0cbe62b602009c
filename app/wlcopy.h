// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QByteArray;

// wl-copy (from wl-clipboard) serving text on the Wayland clipboard through the
// compositor's data-control protocol, until another program takes the clipboard.
class WlCopy
{
public:
    // Becomes wl-copy, serving utf8Text as text/plain with its charset and X11 text
    // variants. Returns only when wl-copy cannot be started.
    static void replaceThisProcess(const QByteArray &utf8Text);
};
