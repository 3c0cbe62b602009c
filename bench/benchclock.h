// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>

// Every time in the benchmark is taken with this clock and shown in milliseconds.
using BenchClock = std::chrono::steady_clock;

inline double millisecondsBetween(BenchClock::time_point from, BenchClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}
