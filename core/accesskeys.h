// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

// Gives each caption of one menu level an access key, marked with '&' before it.
// Captions keep a mark they already carry unless an earlier one took that key; every
// other caption gets its first character, from the left, that the level has not used.
// Only ASCII digits and letters qualify, a lower-case letter as its upper-case form.
QStringList assignAccessKeys(const QStringList &captions);
