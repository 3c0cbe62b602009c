// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <istream>
#include <vector>

// A square picture read from text: one line per row, top row first, one character per
// pixel: '#' black, '+' grey, '.' white.
class PixelMap
{
public:
    static constexpr int size = 32;

    // Throws std::runtime_error naming the offending line.
    static PixelMap read(std::istream &in);

    // Index into standardPalette; row 0 is the top row.
    std::uint8_t colourIndex(int x, int y) const;

private:
    std::vector<std::uint8_t> m_indices;
};
