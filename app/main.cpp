// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "guardedapplication.h"
#include "tapplication.h"
#include "textcodec.h"
#include "winmain.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    // Qt switches the process to a UTF-8 locale while it starts, so the encoding of
    // the user's files is read first.
    TextCodec::captureLocale();
    // On Wayland the window's app id: desktops find the desktop entry, and with it the
    // program's name and icon, by it. X11 window classes are left as they were.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZAPISKOR_APP_ID));
    GuardedApplication qtApplication(argc, argv);
    int exitCode = 0;
    {
        TApplication application;
        exitCode = WinMain(nullptr, nullptr, nullptr, SW_SHOWDEFAULT);
    }
    return exitCode;
}
