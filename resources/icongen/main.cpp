// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the program icon from its pixel map: zapiskor_icongen <map.txt> <out.ico> <out.png>

#include "icowriter.h"
#include "pixelmap.h"
#include "pngwriter.h"

#include <cstdint>
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Turns a text pixel map into an ICO and a PNG file. The map is read and checked in full before an
// output is opened, so a bad map leaves existing icons untouched. Errors travel as exceptions to
// main, which prints them and returns 1; a wrong argument count returns 2.
PixelMap readMap(const std::string &path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    return PixelMap::read(in);
}

void writeFile(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(
        reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the check must follow it. It also catches a
    // failed open, as the stream stays in its failed state.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::cerr << "usage: zapiskor_icongen <map.txt> <out.ico> <out.png>\n";
        return 2;
    }
    try {
        const PixelMap map = readMap(argv[1]);
        writeFile(argv[2], IcoWriter::encode(map));
        writeFile(argv[3], PngWriter::encode(map));
    } catch (const std::exception &error) {
        std::cerr << argv[1] << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
