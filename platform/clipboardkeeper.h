// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>

class QMimeData;

// Keeps what the program put on the desktop's clipboard available after the program
// has ended. A small keeper process takes the clipboard over and serves it until
// another program takes it; a clipboard manager that runs takes it from the keeper. On
// Wayland the keeper serves it through the compositor's data-control protocol where
// the compositor has one.
class ClipboardKeeper
{
public:
    // Hands the clipboard's content to a keeper when this program owns it. Returns at
    // once: the keeper is not waited for.
    static void handOverIfOwned();
    // Where the compositor refused the clipboard to this program, has a keeper take data
    // at once through the compositor's data-control protocol, which asks for no keyboard
    // focus. True when the keeper said within wait that the compositor holds it.
    static bool holdNow(const QMimeData &data, std::chrono::milliseconds wait);
};
