// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Collects the bytes of a binary file; ICO wants little-endian fields, PNG big-endian ones.
class ByteSink
{
public:
    void putByte(std::uint8_t value);
    void putLe16(std::uint16_t value);
    void putLe32(std::uint32_t value);
    void putBe16(std::uint16_t value);
    void putBe32(std::uint32_t value);
    void putText(std::string_view text);
    void putBytes(const std::vector<std::uint8_t> &bytes);

    const std::vector<std::uint8_t> &bytes() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::vector<std::uint8_t> m_bytes;
};
