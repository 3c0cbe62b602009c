/*
 * Turns UTF-16 text into bytes appended to the caller's array, as UTF-8 or, when a single-byte
 * table was given, through that table. encode() first completes a surrogate pair split across two
 * calls, then hands the rest to the loop for the chosen encoding; finish() belongs after the last
 * piece and reports a high surrogate still waiting for its partner. The helpers hand the read
 * position along, and a null pointer in its place means that a character could not be encoded and
 * was stored in m_failed.
 */
#include "textencoder.h"

#include "singlebytetable.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

using Byte = unsigned char;

constexpr char16_t escapeBase = 0xDC00;

bool isEscape(char16_t c)
{
    // A raw byte travels as a lone low surrogate, 0xDC00 plus its value: 0xDC80 gives byte 0x80.
    // Below 0x80 only zero is accepted, so 0xDC41 is no escape and fails.
    return c == escapeBase || (c >= escapeBase + 0x80 && c <= escapeBase + 0xFF);
}

bool isLineBreak(char32_t c)
{
    return c == u'\n' || c == 0x2028 || c == 0x2029;
}

void putLineBreak(Byte *&out)
{
    *out++ = '\r';
    *out++ = '\n';
}

void putUtf8(char32_t c, Byte *&out)
{
    // U+20AC takes the three-byte branch and becomes E2 82 AC.
    if (c < 0x80) {
        *out++ = Byte(c);
    } else if (c < 0x800) {
        *out++ = Byte(0xC0 | c >> 6);
        *out++ = Byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = Byte(0xE0 | c >> 12);
        *out++ = Byte(0x80 | (c >> 6 & 0x3F));
        *out++ = Byte(0x80 | (c & 0x3F));
    } else {
        *out++ = Byte(0xF0 | c >> 18);
        *out++ = Byte(0x80 | (c >> 12 & 0x3F));
        *out++ = Byte(0x80 | (c >> 6 & 0x3F));
        *out++ = Byte(0x80 | (c & 0x3F));
    }
}

// Copies the run of ASCII other than '\n' at p and returns where it ends.
const char16_t *copyAscii(const char16_t *p, const char16_t *end, Byte *&out)
{
#ifdef __SSE2__
    const __m128i limit = _mm_set1_epi16(0x7F);
    const __m128i lf = _mm_set1_epi16('\n');
    while (end - p >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // Saturating subtraction leaves zero exactly for the units up to 0x7F.
        const __m128i above = _mm_subs_epu16(units, limit);
        const int ascii = _mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128()));
        // A block holding a line feed or a non-ASCII unit goes to the loop below, which copies up
        // to that unit; the same loop takes a tail shorter than eight.
        if (ascii != 0xFFFF || _mm_movemask_epi8(_mm_cmpeq_epi16(units, lf)))
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(units, units));
        p += 8;
        out += 8;
    }
#endif
    while (p < end && *p < 0x80 && *p != u'\n')
        *out++ = Byte(*p++);
    return p;
}

} // namespace

TextEncoder::TextEncoder(std::shared_ptr<const SingleByteTable> table, QByteArray encodingName)
    : m_table(std::move(table))
    , m_encodingName(std::move(encodingName))
{ }

bool TextEncoder::encode(QStringView text, QByteArray &out)
{
    const qsizetype start = out.size();
    // At most three bytes per unit; a carried high surrogate and its partner make four.
    out.resize(start + 3 * text.size() + 4);
    // Taken after the resize, which may move the storage.
    Byte *const begin = reinterpret_cast<Byte *>(out.data());
    Byte *write = begin + start;
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    if (m_carriedHigh)
        p = encodeCarriedSurrogate(p, end, write);
    if (p)
        p = m_table ? encodeSingleByte(p, end, write) : encodeUtf8(p, end, write);
    // Drops the unused room; after a failure the bytes written before the failing character stay.
    out.resize(write - begin);
    return p != nullptr;
}

bool TextEncoder::finish()
{
    // Zero can mean "nothing carried" because it is not a surrogate.
    if (!m_carriedHigh)
        return true;
    fail(m_carriedHigh);
    m_carriedHigh = 0;
    return false;
}

const char16_t *TextEncoder::encodeCarriedSurrogate(
    const char16_t *p, const char16_t *end, Byte *&out)
{
    // An empty piece keeps the carry for the next call.
    if (p == end)
        return p;
    const char16_t high = m_carriedHigh;
    m_carriedHigh = 0;
    if (!QChar::isLowSurrogate(*p))
        return fail(high);
    return encodeCharacter(QChar::surrogateToUcs4(high, *p), out) ? p + 1 : nullptr;
}

const char16_t *TextEncoder::encodeUtf8(const char16_t *p, const char16_t *end, Byte *&out)
{
    while (p < end) {
        p = copyAscii(p, end, out);
        if (p == end)
            break;
        const char16_t c = *p;
        if (QChar::isSurrogate(c)) {
            p = encodeSurrogate(p, end, out);
            if (!p)
                return nullptr;
            continue;
        }
        if (isLineBreak(c))
            putLineBreak(out);
        else
            putUtf8(c, out);
        ++p;
    }
    return p;
}

const char16_t *TextEncoder::encodeSingleByte(const char16_t *p, const char16_t *end, Byte *&out)
{
    while (p < end) {
        const char16_t c = *p;
        if (QChar::isSurrogate(c)) {
            p = encodeSurrogate(p, end, out);
            if (!p)
                return nullptr;
            continue;
        }
        if (!encodeCharacter(c, out))
            return nullptr;
        ++p;
    }
    return p;
}

const char16_t *TextEncoder::encodeSurrogate(const char16_t *p, const char16_t *end, Byte *&out)
{
    const char16_t c = *p;
    // Escapes are low surrogates too, so they are tested before the failure below. A low surrogate
    // right after a high one is consumed with it: D83D DC80 is U+1F480, not byte 0x80.
    if (isEscape(c)) {
        *out++ = Byte(c - escapeBase);
        return p + 1;
    }
    if (QChar::isLowSurrogate(c))
        return fail(c);
    // The partner may open the next piece, so this is no failure yet.
    if (p + 1 == end) {
        m_carriedHigh = c;
        return end;
    }
    if (!QChar::isLowSurrogate(p[1]))
        return fail(c);
    return encodeCharacter(QChar::surrogateToUcs4(c, p[1]), out) ? p + 2 : nullptr;
}

bool TextEncoder::encodeCharacter(char32_t c, Byte *&out)
{
    if (isLineBreak(c)) {
        putLineBreak(out);
        return true;
    }
    if (!m_table) {
        putUtf8(c, out);
        return true;
    }
    // The lookup takes one unit; without the range test the cast would turn U+10041 into 'A'.
    const int byte = c < 0x10000 ? m_table->fromUnicode(char16_t(c)) : -1;
    if (byte < 0) {
        fail(c);
        return false;
    }
    *out++ = Byte(byte);
    return true;
}

const char16_t *TextEncoder::fail(char32_t c)
{
    m_failed = c;
    return nullptr;
}
