// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

using HINSTANCE = void *;
using LPSTR = char *;

// The program's entry point once the application object exists. It uses none of its
// arguments and returns 0 on every path.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);
