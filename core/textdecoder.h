// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

class SingleByteTable;

// Turns the bytes of a file into editor text, piece by piece. Every line break (CR LF, CR, LF)
// becomes '\n'. Invalid bytes, zero bytes and the encoded characters the document reserves
// (U+2028, U+2029, U+FDD0, U+FDD1) become escapes (ByteEscape), one for each byte. A sequence or
// a CR LF split between two pieces is carried over.
class TextDecoder
{
public:
    explicit TextDecoder(std::shared_ptr<const SingleByteTable> table);

    // Appends the text of bytes to out.
    void decode(QByteArrayView bytes, QString &out);
    // Appends what a truncated sequence at the end of the file leaves.
    void finish(QString &out);

private:
    using Byte = unsigned char;

    const Byte *decodeUtf8(const Byte *p, const Byte *end, bool atEnd, char16_t *&out);
    const Byte *decodeSingleByte(const Byte *p, const Byte *end, char16_t *&out);
    const Byte *decodeRun(const Byte *p, const Byte *end, bool atEnd, char16_t *&out);
    const Byte *skipLfAfterCr(const Byte *p, const Byte *end);
    void decodeCarriedTail(const Byte *&p, const Byte *end, char16_t *&out);

    std::shared_ptr<const SingleByteTable> m_table;
    Byte m_tail[4] = {};
    int m_tailSize = 0;
    bool m_afterCr = false;
};
