// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "showmessage.h"

#include "messageform.h"
#include "modalrunner.h"

void ShowMessage(const QString &message)
{
    MessageForm form(message);
    ModalRunner::exec(form);
}
