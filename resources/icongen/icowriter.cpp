// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "icowriter.h"

#include "bytesink.h"
#include "palette.h"
#include "pixelmap.h"

namespace {

// Encodes a pixel map as an ICO file with a single uncompressed bitmap. Each helper appends its
// part to one shared ByteSink, so the order of calls in encode is the file layout. Nothing is
// patched in afterwards: the sizes and the offset written early come from these constants, and the
// assertions stop the build when they no longer add up.
constexpr std::uint8_t side = PixelMap::size;
constexpr std::uint16_t bitsPerPixel = 4;
constexpr std::uint32_t headerBytes = 6;
constexpr std::uint32_t entryBytes = 16;
constexpr std::uint32_t infoHeaderBytes = 40;
constexpr std::uint32_t colourRowBytes = side * bitsPerPixel / 8;
constexpr std::uint32_t maskRowBytes = side / 8;
constexpr std::uint32_t colourBytes = colourRowBytes * side;
constexpr std::uint32_t maskBytes = maskRowBytes * side;
static_assert(headerBytes + entryBytes + IcoWriter::imageBytes == IcoWriter::fileBytes);
// 40 header + 64 palette + 512 colour + 128 mask bytes = 744.
static_assert(infoHeaderBytes + 4 * standardPalette.size() + colourBytes + maskBytes
    == IcoWriter::imageBytes);

void putFileHeader(ByteSink &out)
{
    out.putLe16(0); // reserved
    out.putLe16(1); // icon, not cursor
    out.putLe16(1); // image count
}

void putDirectoryEntry(ByteSink &out)
{
    out.putByte(side);
    out.putByte(side);
    out.putByte(standardPalette.size());
    out.putByte(0); // reserved
    out.putLe16(1); // planes
    out.putLe16(bitsPerPixel);
    out.putLe32(IcoWriter::imageBytes);
    // The bitmap starts right after the file header and the one entry, at 6 + 16 = 22.
    out.putLe32(headerBytes + entryBytes);
}

void putInfoHeader(ByteSink &out)
{
    out.putLe32(infoHeaderBytes);
    out.putLe32(side);
    out.putLe32(2 * side); // the colour rows and the mask rows count as one tall bitmap
    out.putLe16(1); // planes
    out.putLe16(bitsPerPixel);
    out.putLe32(0); // uncompressed
    out.putLe32(colourBytes + maskBytes);
    out.putLe32(0); // horizontal resolution
    out.putLe32(0); // vertical resolution
    out.putLe32(standardPalette.size());
    out.putLe32(0); // all colours important
}

// Entries are blue first and padded to four bytes, unlike the red-first triples of the PNG
// palette.
void putPalette(ByteSink &out)
{
    for (const Rgb &colour : standardPalette) {
        out.putByte(colour.blue);
        out.putByte(colour.green);
        out.putByte(colour.red);
        out.putByte(0);
    }
}

// Bitmap rows run bottom to top, hence the descending y. Two pixels share a byte, the left one in
// the high half: black (0) then white (15) gives 0x0f.
void putColourRows(ByteSink &out, const PixelMap &map)
{
    for (int y = side - 1; y >= 0; --y) {
        for (int x = 0; x < side; x += 2)
            out.putByte(map.colourIndex(x, y) << 4 | map.colourIndex(x + 1, y));
    }
}

// A zero mask bit means opaque. A row of 32 bits is 4 bytes, already the multiple of four that
// bitmap rows need, so there is no padding.
void putOpaqueMask(ByteSink &out)
{
    for (std::uint32_t i = 0; i < maskBytes; ++i)
        out.putByte(0);
}

} // namespace

std::vector<std::uint8_t> IcoWriter::encode(const PixelMap &map)
{
    ByteSink out;
    putFileHeader(out);
    putDirectoryEntry(out);
    putInfoHeader(out);
    putPalette(out);
    putColourRows(out, map);
    putOpaqueMask(out);
    return out.bytes();
}
