// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <vector>

class PixelMap;

// One 32 x 32 image with the 16-colour palette at 4 bits per pixel, fully opaque.
class IcoWriter
{
public:
    static constexpr std::uint32_t imageBytes = 744;
    static constexpr std::uint32_t fileBytes = 766;

    static std::vector<std::uint8_t> encode(const PixelMap &map);
};
