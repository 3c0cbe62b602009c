// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How a byte of a file that cannot travel as the character it encodes travels through the
// editor: as the lone surrogate U+DC00 + byte, which no valid text holds and which the encoder
// turns back into that byte. Escaped are the zero byte, bytes the character set cannot decode,
// and each byte of the characters a file may hold that the document cannot keep apart from its
// own: U+FDD0 and U+FDD1 mark frames, U+2029 ends a block, and U+2028 is the line break that
// Shift+Enter and pasted markup make, which a save writes as CR LF.
class ByteEscape
{
public:
    static constexpr char16_t base = 0xDC00;

    static constexpr char16_t of(unsigned char byte) { return char16_t(base + byte); }
    // U+DC00 and U+DC80..U+DCFF: the escapes a decoder makes. Other lone surrogates stand for
    // no byte.
    static constexpr bool isEscape(char16_t c)
    {
        return c == base || (c >= base + 0x80 && c <= base + 0xFF);
    }
    static constexpr unsigned char byteOf(char16_t c)
    {
        return static_cast<unsigned char>(c - base);
    }
    static constexpr bool isReserved(char32_t c)
    {
        return c == 0xFDD0 || c == 0xFDD1 || c == 0x2028 || c == 0x2029;
    }
};
