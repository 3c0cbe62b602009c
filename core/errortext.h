// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The text the error display shows for a failure's message: a period is appended when
// the message is not empty and its last character comes after '.' in code order.
QString errorDisplayText(const QString &message);
