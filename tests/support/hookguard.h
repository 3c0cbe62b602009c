// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "fileio.h"

#include <utility>

// Installs file I/O hooks for one test and removes them however the test ends.
class HookGuard
{
public:
    explicit HookGuard(FileIo::Hooks hooks) { FileIo::setHooks(std::move(hooks)); }
    ~HookGuard() { FileIo::setHooks({}); }
    HookGuard(const HookGuard &) = delete;
    HookGuard &operator=(const HookGuard &) = delete;
};
