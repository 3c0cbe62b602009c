// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "winmain.h"

#include "startup.h"
#include "tform1.h"

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return startProgram(Form1);
}
