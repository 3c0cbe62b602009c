// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "benchclock.h"

// Times the parts of a save through the file I/O hooks while it lives: writing the bytes
// (with the hint that starts the disk on them), flushing them to the disk, and the rename
// that puts the new file in place. What is left of a save's time is walking the document
// and encoding it.
class SaveParts
{
public:
    SaveParts();
    ~SaveParts();
    SaveParts(const SaveParts &) = delete;
    SaveParts &operator=(const SaveParts &) = delete;

    // Starts counting from zero, for the next save.
    void reset();

    double writeMs() const { return m_write; }
    double flushMs() const { return m_flush; }
    double renameMs() const { return m_rename; }

private:
    template<typename Call> auto timed(double &sum, Call call)
    {
        const auto start = BenchClock::now();
        const auto result = call();
        sum += millisecondsBetween(start, BenchClock::now());
        return result;
    }

    double m_write = 0;
    double m_flush = 0;
    double m_rename = 0;
};
