// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tapplication.h"

#include <exception>

// Builds the main form and runs the program. A failure before the message loop runs
// is shown in the error display and ends the program; the exit code is 0 either way.
// With no window to go back to, even an EAbort is shown rather than ending without a word.
template<class TMainForm> int startProgram(TMainForm *&mainForm, int showCommand = SW_SHOWDEFAULT)
{
    try {
        Application->Initialize();
        Application->CreateForm(mainForm);
        Application->Run(showCommand);
    } catch (...) {
        Application->ShowException(std::current_exception());
    }
    return 0;
}
