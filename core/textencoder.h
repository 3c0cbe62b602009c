// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QStringView>

#include <memory>

class SingleByteTable;

// Turns editor text back into file bytes, piece by piece: '\n', U+2028 and U+2029 become CR LF,
// escapes (ByteEscape) become the byte they stand for. A surrogate pair split between two pieces
// is carried over.
class TextEncoder
{
public:
    TextEncoder(std::shared_ptr<const SingleByteTable> table, QByteArray encodingName);

    // Appends the bytes of text to out. False when a character cannot be written in this
    // encoding; out then holds the bytes before it.
    bool encode(QStringView text, QByteArray &out);
    // The same into memory of one's own, which must have room for maxBytes(text.size()): out
    // is moved past the bytes written. A save hands over millions of short pieces, one a line
    // and one a line break, and this keeps each of them to the encoding itself.
    bool encode(QStringView text, char *&out);
    // The most bytes that encoding this many units can write.
    static constexpr qsizetype maxBytes(qsizetype units) { return 3 * units + 4; }
    // False when the text ended in half a surrogate pair.
    bool finish();

    char32_t failedCharacter() const { return m_failed; }

    // Whether this processor can take UTF-8's path of eight units at a time (SSSE3).
    static bool hasBlockPath();
    // Off: this encoder goes unit by unit, as it does on processors without the block path.
    void setBlockPathAllowed(bool allowed) { m_blocks = allowed && hasBlockPath(); }
    QByteArray encodingName() const { return m_encodingName; }

private:
    using Byte = unsigned char;

    const char16_t *encodeUtf8(const char16_t *p, const char16_t *end, Byte *&out);
    const char16_t *encodeSingleByte(const char16_t *p, const char16_t *end, Byte *&out);
    const char16_t *encodeCarriedSurrogate(const char16_t *p, const char16_t *end, Byte *&out);
    bool encodeCharacter(char32_t c, Byte *&out);
    // Handles a surrogate at p; returns where encoding goes on, or nullptr on failure.
    const char16_t *encodeSurrogate(const char16_t *p, const char16_t *end, Byte *&out);
    const char16_t *fail(char32_t c);

    std::shared_ptr<const SingleByteTable> m_table;
    QByteArray m_encodingName;
    char16_t m_carriedHigh = 0;
    char32_t m_failed = 0;
    bool m_blocks = false;
};
