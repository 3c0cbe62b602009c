// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "samples.h"

#include <algorithm>

// Sorts a copy, so the stored values keep their order; without values the result is 0.0.
double Samples::median() const
{
    if (m_values.isEmpty())
        return 0.0;
    QList<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    const qsizetype middle = sorted.size() / 2;
    if (sorted.size() % 2 == 1)
        return sorted[middle];
    // 1, 2, 4 and 10 give (2 + 4) / 2 = 3.
    return (sorted[middle - 1] + sorted[middle]) / 2.0;
}
