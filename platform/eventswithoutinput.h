// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <functional>

// Waits on the desktop while the program keeps drawing and answering it, user input held
// back, so that nothing edits the text under a command that waits.
class EventsWithoutInput
{
public:
    // Runs the event loop until done() or the time is up.
    static void runUntil(const std::function<bool()> &done, std::chrono::milliseconds time);
};
