// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

#include <optional>

// The interfaces the session's Wayland compositor advertises.
class WaylandGlobals
{
public:
    // Their names, or nothing when WAYLAND_DISPLAY names no compositor that answers.
    static std::optional<QStringList> advertised();
};
