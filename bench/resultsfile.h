// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class BenchOptions;

// bench/RESULTS.md: the table of the last run with what was measured and how.
class ResultsFile
{
public:
    static bool write(const BenchOptions &options, const QString &table);
};
