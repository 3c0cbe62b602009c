// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pngwriter.h"

#include "bytesink.h"
#include "palette.h"
#include "pixelmap.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Encodes a pixel map as a PNG without a compression library. The rows become raw scanlines, which
// are wrapped in a zlib stream of stored blocks and then framed as a chunk, like the header and
// the palette. The image data thus carries two checksums: Adler-32 inside the zlib stream and
// CRC-32 around the chunk. The order of the putChunk calls matters, as the palette must precede
// the image data.
constexpr std::uint8_t bitDepth = 4;
constexpr std::uint8_t indexedColour = 3;
constexpr std::uint8_t noFilter = 0;
// The largest length that the 16-bit field of a stored block can hold.
constexpr std::size_t maxStoredBlock = 65535;

std::uint32_t crc32(const std::vector<std::uint8_t> &bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

std::uint32_t adler32(const std::vector<std::uint8_t> &bytes)
{
    constexpr std::uint32_t modulus = 65521;
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : bytes) {
        // Reducing at each step keeps both sums below 65521, so each fits its 16-bit half of the
        // result.
        a = (a + byte) % modulus;
        b = (b + a) % modulus;
    }
    return b << 16 | a;
}

// The length counts the data alone, while the CRC covers the type and the data; that is why those
// two are gathered in a sink of their own first.
void putChunk(ByteSink &out, std::string_view type, const std::vector<std::uint8_t> &data)
{
    ByteSink checked;
    checked.putText(type);
    checked.putBytes(data);
    out.putBe32(data.size());
    out.putBytes(checked.bytes());
    out.putBe32(crc32(checked.bytes()));
}

std::vector<std::uint8_t> header()
{
    ByteSink out;
    out.putBe32(PixelMap::size);
    out.putBe32(PixelMap::size);
    out.putByte(bitDepth);
    out.putByte(indexedColour);
    out.putByte(0); // deflate
    out.putByte(0); // adaptive filtering
    out.putByte(0); // not interlaced
    return out.bytes();
}

std::vector<std::uint8_t> palette()
{
    ByteSink out;
    for (const Rgb &colour : standardPalette) {
        out.putByte(colour.red);
        out.putByte(colour.green);
        out.putByte(colour.blue);
    }
    return out.bytes();
}

// Each row is a filter byte and 16 bytes of pixel pairs, so 32 rows give 32 * 17 = 544 bytes.
std::vector<std::uint8_t> scanlines(const PixelMap &map)
{
    ByteSink out;
    for (int y = 0; y < PixelMap::size; ++y) {
        out.putByte(noFilter);
        for (int x = 0; x < PixelMap::size; x += 2)
            out.putByte(map.colourIndex(x, y) << 4 | map.colourIndex(x + 1, y));
    }
    return out.bytes();
}

std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t> &raw)
{
    ByteSink out;
    out.putByte(0x78); // deflate, 32 KiB window
    out.putByte(0x01); // no preset dictionary; makes the first two bytes a multiple of 31
    std::size_t offset = 0;
    // The body runs at least once, so even empty input gets the final block a deflate stream must
    // have.
    do {
        const std::size_t length = std::min(maxStoredBlock, raw.size() - offset);
        const bool last = offset + length == raw.size();
        // Bit 0 marks the final block and the zero bits above it say "stored". Stored data begins
        // and ends on a byte boundary, so this header can be written as a whole byte.
        out.putByte(last ? 1 : 0);
        out.putLe16(length);
        // The length is repeated with its bits inverted: 544 is 0x0220, its complement 0xfddf.
        out.putLe16(~length & 0xffff);
        out.putBytes({ raw.begin() + offset, raw.begin() + offset + length });
        offset += length;
    } while (offset < raw.size());
    out.putBe32(adler32(raw));
    return out.bytes();
}

} // namespace

std::vector<std::uint8_t> PngWriter::encode(const PixelMap &map)
{
    static constexpr std::array<std::uint8_t, 8> signature { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a,
        '\n' };
    ByteSink out;
    out.putBytes({ signature.begin(), signature.end() });
    putChunk(out, "IHDR", header());
    putChunk(out, "PLTE", palette());
    putChunk(out, "IDAT", zlibStored(scanlines(map)));
    putChunk(out, "IEND", {});
    return out.bytes();
}
