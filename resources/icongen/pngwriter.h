// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <vector>

class PixelMap;

// The same picture as a PNG for the icon theme: 4-bit indexed colour with the 16-colour
// palette, the image data in stored (uncompressed) deflate blocks so no zlib is needed.
class PngWriter
{
public:
    static std::vector<std::uint8_t> encode(const PixelMap &map);
};
