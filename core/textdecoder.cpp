// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textdecoder.h"

#include "byteescape.h"
#include "singlebytetable.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

using Byte = unsigned char;

// The ASCII fast path stores whole blocks of 16 units and may overshoot what it keeps.
constexpr qsizetype slack = 16;

// Length of the valid UTF-8 sequence at p; 0 when the bytes up to end are the valid start of
// one; -1 when the lead byte must be escaped.
int sequenceLength(const Byte *p, const Byte *end)
{
    const Byte lead = p[0];
    int length = 0;
    Byte low = 0x80;
    Byte high = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII, and nothing above F4 stays within
    // U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 followed by less than A0 would be overlong; ED followed by more than 9F would spell a
        // surrogate, which in the text could be mistaken for an escape.
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // The same for four bytes: F0 80 would be overlong and F4 90 lies past U+10FFFF.
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return -1;
    }
    const qsizetype available = end - p;
    // 0 asks for more bytes, so it is given only while those present still fit: E2 82 waits, E2 41
    // is refused at once.
    if (available < 2)
        return 0;
    if (p[1] < low || p[1] > high)
        return -1;
    for (int i = 2; i < length; ++i) {
        if (i >= available)
            return 0;
        if ((p[i] & 0xC0) != 0x80)
            return -1;
    }
    return length;
}

char32_t codePoint(const Byte *p, int length)
{
    switch (length) {
    case 2:
        // C4 85 gives 4 << 6 | 5, which is U+0105.
        return char32_t(p[0] & 0x1F) << 6 | (p[1] & 0x3F);
    case 3:
        return char32_t(p[0] & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    default:
        return char32_t(p[0] & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12
            | char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
    }
}

void putCharacter(const Byte *p, int length, char16_t *&out)
{
    const char32_t c = codePoint(p, length);
    // The bytes E2 80 A8 (U+2028) become three escapes, so saving returns them unchanged. For
    // pairs, 0xD7C0 is 0xD800 less 0x10000 >> 10: U+1F600 gives D83D DE00.
    if (ByteEscape::isReserved(c)) {
        for (int i = 0; i < length; ++i)
            *out++ = ByteEscape::of(p[i]);
    } else if (c >= 0x10000) {
        *out++ = char16_t(0xD7C0 + (c >> 10));
        *out++ = char16_t(0xDC00 + (c & 0x3FF));
    } else {
        *out++ = char16_t(c);
    }
}

// Copies the run of plain ASCII at p (no zero byte, no CR) and returns where it ends.
const Byte *copyAscii(const Byte *p, const Byte *end, char16_t *&out)
{
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i cr = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i special
            = _mm_or_si128(_mm_cmpeq_epi8(bytes, zero), _mm_cmpeq_epi8(bytes, cr));
        // Bytes from 0x80 up have their sign bit set, so the mask catches them without a
        // comparison. Its lowest set bit is the first byte to stop at: with a CR at index 5, five
        // bytes are taken.
        const int stops = _mm_movemask_epi8(bytes) | _mm_movemask_epi8(special);
        // All 16 units are stored before it is known how many count; the surplus is overwritten
        // later or cut off by the caller's final resize.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
        const int taken = stops ? __builtin_ctz(unsigned(stops)) : 16;
        p += taken;
        out += taken;
        if (stops)
            return p;
    }
#endif
    while (p < end && *p < 0x80 && *p != 0 && *p != '\r')
        *out++ = *p++;
    return p;
}

} // namespace

TextDecoder::TextDecoder(std::shared_ptr<const SingleByteTable> table)
    : m_table(std::move(table))
{ }

void TextDecoder::decode(QByteArrayView bytes, QString &out)
{
    // An empty view may have no data at all, and nothing below may copy from a null pointer.
    if (bytes.isEmpty())
        return;
    const qsizetype start = out.size();
    // No byte yields more than one unit, so this is enough for the new bytes, the carried ones and
    // the overshoot. The pointers are taken after it because resize() may move the text.
    out.resize(start + bytes.size() + m_tailSize + slack);
    char16_t *write = reinterpret_cast<char16_t *>(out.data()) + start;
    char16_t *const begin = reinterpret_cast<char16_t *>(out.data());
    auto p = reinterpret_cast<const Byte *>(bytes.data());
    const Byte *const end = p + bytes.size();
    if (m_tailSize > 0)
        decodeCarriedTail(p, end, write);
    p = decodeRun(p, end, false, write);
    // At most 3 bytes remain, an unfinished sequence. When the carried tail is still unfinished, p
    // equals end and nothing is added, so m_tail cannot overflow.
    std::memcpy(m_tail + m_tailSize, p, size_t(end - p));
    m_tailSize += int(end - p);
    out.resize(write - begin);
}

void TextDecoder::finish(QString &out)
{
    const qsizetype start = out.size();
    out.resize(start + m_tailSize + slack);
    char16_t *const begin = reinterpret_cast<char16_t *>(out.data());
    char16_t *write = begin + start;
    // No more bytes can come, so a leftover E2 82 becomes two escapes.
    decodeRun(m_tail, m_tail + m_tailSize, true, write);
    m_tailSize = 0;
    m_afterCr = false;
    out.resize(write - begin);
}

// The carried bytes are the valid start of a sequence: complete it from the new bytes.
void TextDecoder::decodeCarriedTail(const Byte *&p, const Byte *end, char16_t *&out)
{
    const int carried = m_tailSize;
    const int taken = int(std::min<qsizetype>(4 - carried, end - p));
    Byte joined[8];
    std::memcpy(joined, m_tail, size_t(carried));
    std::memcpy(joined + carried, p, size_t(taken));
    const Byte *stop = decodeRun(joined, joined + carried + taken, false, out);
    const int used = int(stop - joined);
    m_tailSize = 0;
    if (used >= carried) {
        // The joined bytes may hold more than the sequence: C4 carried and 85 61 E2 new decode as
        // two characters, used is 3, and p moves by 2 so that E2 is read again from the piece.
        p += used - carried;
        return;
    }
    // Still incomplete: every new byte went into the tail.
    std::memmove(m_tail, stop, size_t(carried + taken - used));
    m_tailSize = carried + taken - used;
    p = end;
}

const TextDecoder::Byte *TextDecoder::decodeRun(
    const Byte *p, const Byte *end, bool atEnd, char16_t *&out)
{
    p = skipLfAfterCr(p, end);
    return m_table ? decodeSingleByte(p, end, out) : decodeUtf8(p, end, atEnd, out);
}

const TextDecoder::Byte *TextDecoder::skipLfAfterCr(const Byte *p, const Byte *end)
{
    if (m_afterCr && p < end) {
        // Any next byte clears the flag, but the end of a piece does not, so a CR LF split between
        // pieces still gives one line break.
        m_afterCr = false;
        if (*p == '\n')
            ++p;
    }
    return p;
}

const TextDecoder::Byte *TextDecoder::decodeUtf8(
    const Byte *p, const Byte *end, bool atEnd, char16_t *&out)
{
    while (p < end) {
        p = copyAscii(p, end, out);
        if (p == end)
            break;
        const Byte lead = *p;
        if (lead == '\r') {
            *out++ = u'\n';
            m_afterCr = true;
            p = skipLfAfterCr(p + 1, end);
            continue;
        }
        if (lead == 0) {
            *out++ = ByteEscape::of(0);
            ++p;
            continue;
        }
        // -1 escapes the lead byte alone; the bytes after it are judged anew, so valid text right
        // behind damage is kept.
        const int length = sequenceLength(p, end);
        if (length > 0) {
            putCharacter(p, length, out);
            p += length;
        } else if (length == 0 && !atEnd) {
            return p;
        } else {
            *out++ = ByteEscape::of(lead);
            ++p;
        }
    }
    return p;
}

const TextDecoder::Byte *TextDecoder::decodeSingleByte(
    const Byte *p, const Byte *end, char16_t *&out)
{
    const SingleByteTable &table = *m_table;
    // Each byte is decoded by itself, so this reaches end and leaves no tail.
    while (p < end) {
        const Byte byte = *p++;
        if (byte == '\r') {
            *out++ = u'\n';
            m_afterCr = true;
            p = skipLfAfterCr(p, end);
        } else {
            *out++ = table.toUnicode(byte);
        }
    }
    return p;
}
