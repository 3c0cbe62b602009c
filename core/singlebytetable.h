// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <array>
#include <memory>
#include <vector>

// The two-way mapping of an 8-bit character set. Bytes the set leaves undefined, and the zero
// byte, map to their escape (ByteEscape) so that they survive a round trip.
class SingleByteTable
{
public:
    // Null when the set is unknown, not ASCII-compatible or not a single-byte set.
    static std::shared_ptr<const SingleByteTable> forName(const QByteArray &name);

    char16_t toUnicode(unsigned char byte) const { return m_toUnicode[byte]; }
    // -1 when the set has no byte for the character.
    int fromUnicode(char16_t c) const { return m_fromUnicode[c]; }

private:
    SingleByteTable() = default;
    bool build(const QByteArray &name);
    void dropPlaceholderControls();
    void keepWhatTheLibraryReadsAlike(const QByteArray &name);

    std::array<char16_t, 256> m_toUnicode {};
    std::vector<short> m_fromUnicode;
};
