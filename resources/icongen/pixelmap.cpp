// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pixelmap.h"

#include "palette.h"

#include <stdexcept>
#include <string>

namespace {

// Parses a text picture into palette indices, stored row after row from the top. Reading stops
// with an exception at the first wrong character or row length, so a map that read returns holds
// exactly 32 x 32 = 1024 indices. The lookup by coordinates relies on that count.
std::uint8_t indexOf(char c, int lineNumber)
{
    switch (c) {
    case '#':
        return blackIndex;
    case '+':
        return greyIndex;
    case '.':
        return whiteIndex;
    }
    throw std::runtime_error(
        "line " + std::to_string(lineNumber) + ": unknown pixel '" + std::string(1, c) + "'");
}

void stripCarriageReturn(std::string &line)
{
    // A checkout with Windows line endings must give the same icon.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
}

} // namespace

PixelMap PixelMap::read(std::istream &in)
{
    PixelMap map;
    map.m_indices.reserve(size * size);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        stripCarriageReturn(line);
        // Empty lines after row 32 are accepted, so trailing line breaks do no harm; anything else
        // there is an extra row.
        if (lineNumber > size) {
            if (!line.empty())
                throw std::runtime_error("more than " + std::to_string(size) + " rows");
            continue;
        }
        if (line.size() != size)
            throw std::runtime_error("line " + std::to_string(lineNumber) + ": "
                + std::to_string(line.size()) + " pixels instead of " + std::to_string(size));
        for (char c : line)
            map.m_indices.push_back(indexOf(c, lineNumber));
    }
    if (lineNumber < size)
        throw std::runtime_error(
            std::to_string(lineNumber) + " rows instead of " + std::to_string(size));
    return map;
}

std::uint8_t PixelMap::colourIndex(int x, int y) const
{
    // Column 3 of row 2 is at 2 * 32 + 3 = 67. Keep x within 0 to 31: x = 32 in row 0 would
    // address column 0 of row 1.
    return m_indices.at(static_cast<std::size_t>(y * size + x));
}
