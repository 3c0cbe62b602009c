// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Shows the text in a small modal message window with one "OK" button and returns when
// the user has closed it.
void ShowMessage(const QString &message);
