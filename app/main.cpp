// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "guardedapplication.h"
#include "tapplication.h"
#include "textcodec.h"
#include "winmain.h"

int main(int argc, char **argv)
{
    // Qt switches the process to a UTF-8 locale while it starts, so the encoding of
    // the user's files is read first.
    TextCodec::captureLocale();
    GuardedApplication qtApplication(argc, argv);
    int exitCode = 0;
    {
        TApplication application;
        exitCode = WinMain(nullptr, nullptr, nullptr, SW_SHOWDEFAULT);
    }
    return exitCode;
}
