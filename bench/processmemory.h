// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

// This process's resident memory as the kernel counts it, in KiB.
class ProcessMemory
{
public:
    // Starts a new peak from the present resident size. False where the kernel cannot.
    static bool resetPeak();
    static qint64 residentKiB();
    static qint64 peakKiB();
};
