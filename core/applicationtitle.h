// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The program's title, derived from the path of its own program file: the file name,
// cut at its first period, with every character after the first in lower case.
QString applicationTitleFromPath(const QString &programPath);
