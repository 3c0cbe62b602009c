// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bytesink.h"

// Appends values to a growing byte vector, building wider integers from narrower ones by shifts,
// so the output is the same whatever the host's byte order.
void ByteSink::putByte(std::uint8_t value)
{
    m_bytes.push_back(value);
}

void ByteSink::putLe16(std::uint16_t value)
{
    putByte(value & 0xff);
    putByte(value >> 8);
}

// Low half first: 0x11223344 goes out as 44 33 22 11, and through putBe32 as 11 22 33 44.
void ByteSink::putLe32(std::uint32_t value)
{
    putLe16(value & 0xffff);
    putLe16(value >> 16);
}

void ByteSink::putBe16(std::uint16_t value)
{
    putByte(value >> 8);
    putByte(value & 0xff);
}

void ByteSink::putBe32(std::uint32_t value)
{
    putBe16(value >> 16);
    putBe16(value & 0xffff);
}

void ByteSink::putText(std::string_view text)
{
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
}

void ByteSink::putBytes(const std::vector<std::uint8_t> &bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}
