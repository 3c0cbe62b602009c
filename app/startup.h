// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exception.h"
#include "tapplication.h"

// Builds the main form and runs the program. A failure before the message loop runs
// is shown in the error display and ends the program; the exit code is 0 either way.
template<class TMainForm> int startProgram(TMainForm *&mainForm, int showCommand = SW_SHOWDEFAULT)
{
    try {
        Application->Initialize();
        Application->CreateForm(mainForm);
        Application->Run(showCommand);
    } catch (const Exception &failure) {
        Application->ShowException(failure);
    } catch (...) {
        Application->ShowException(Exception(QString()));
    }
    return 0;
}
