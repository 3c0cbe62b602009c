// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textencoder.h"

#include "byteescape.h"
#include "singlebytetable.h"

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace {

using Byte = unsigned char;

bool isLineBreak(char32_t c)
{
    // The separators leave as CR LF too. TextDecoder turns the ones encoded in a file into
    // escapes, so those keep their bytes.
    return c == u'\n' || c == 0x2028 || c == 0x2029;
}

void putLineBreak(Byte *&out)
{
    *out++ = '\r';
    *out++ = '\n';
}

void putUtf8(char32_t c, Byte *&out)
{
    // c must not be a surrogate: it would get a three-byte form that is not valid UTF-8. U+0105
    // gives C4 85.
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

#if defined(__x86_64__) || defined(__i386__)
// For every pattern of two-byte units among eight (bit i: unit i), the byte shuffle that keeps
// the low byte of each unit and the high byte of the two-byte ones, in order, and the number
// of bytes it keeps.
struct TwoByteShuffles
{
    // _mm_load_si128() needs the 16-byte alignment.
    alignas(16) Byte masks[256][16];
    Byte sizes[256];
};

// Pattern 2, where unit 1 alone takes two bytes, gives the indices 0, 2, 3, 4, 6, 8, 10, 12, 14
// and the size 9.
constexpr TwoByteShuffles makeTwoByteShuffles()
{
    TwoByteShuffles table {};
    for (int pattern = 0; pattern < 256; ++pattern) {
        int at = 0;
        for (int unit = 0; unit < 8; ++unit) {
            table.masks[pattern][at++] = Byte(2 * unit);
            if (pattern & (1 << unit))
                table.masks[pattern][at++] = Byte(2 * unit + 1);
        }
        table.sizes[pattern] = Byte(at);
        // An index with the top bit set makes the shuffle write a zero.
        while (at < 16)
            table.masks[pattern][at++] = 0x80;
    }
    return table;
}

constexpr TwoByteShuffles twoByteShuffles = makeTwoByteShuffles();

// Eight units at a time while all lie below U+0800 and none is '\n': Polish, and most other
// Latin, Greek and Cyrillic text. Writes up to 16 bytes at out for every 8 units it takes.
__attribute__((target("ssse3"))) const char16_t *copyShortUnitBlocks(
    const char16_t *p, const char16_t *end, Byte *&out)
{
    const __m128i lf = _mm_set1_epi16('\n');
    const __m128i asciiLimit = _mm_set1_epi16(0x7F);
    const __m128i shortLimit = _mm_set1_epi16(0x7FF);
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // SSE2 has no unsigned comparison for units; a saturating subtraction leaves zero exactly
        // for those up to 0x7FF.
        const __m128i isShort = _mm_cmpeq_epi16(_mm_subs_epu16(units, shortLimit), zero);
        const __m128i usable = _mm_andnot_si128(_mm_cmpeq_epi16(units, lf), isShort);
        // One unusable unit leaves the block to the loop in copyShortUnits(), which takes the
        // units before it.
        if (_mm_movemask_epi8(usable) != 0xFFFF)
            break;
        // Signed comparison is right here: every unit is below U+0800.
        const __m128i twoBytes = _mm_cmpgt_epi16(units, asciiLimit);
        // Packing narrows each mask to a byte, so that movemask gives one bit for each unit
        // instead of two.
        const int pattern = _mm_movemask_epi8(_mm_packs_epi16(twoBytes, zero));
        if (pattern == 0) {
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(units, units));
        } else {
            // The lead byte goes in the low half and the trail byte in the high half, which is
            // their order in memory on x86: U+0105 becomes 0x85C4, stored as C4 85.
            const __m128i lead = _mm_or_si128(_mm_srli_epi16(units, 6), _mm_set1_epi16(0xC0));
            const __m128i trail
                = _mm_or_si128(_mm_and_si128(units, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
            const __m128i pair = _mm_or_si128(lead, _mm_slli_epi16(trail, 8));
            const __m128i words
                = _mm_or_si128(_mm_andnot_si128(twoBytes, units), _mm_and_si128(twoBytes, pair));
            const __m128i shuffle
                = _mm_load_si128(reinterpret_cast<const __m128i *>(twoByteShuffles.masks[pattern]));
            // All 16 bytes are stored even if the size is 9; out moves by the size alone and the
            // next write covers the rest.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_shuffle_epi8(words, shuffle));
        }
        p += 8;
        out += twoByteShuffles.sizes[pattern];
    }
    return p;
}

bool processorHasShortUnitBlocks()
{
    // On a processor without SSSE3 the block path would stop the program with an illegal
    // instruction. The static keeps the answer, so the processor is asked once.
    static const bool supported = __builtin_cpu_supports("ssse3");
    return supported;
}
#else
const char16_t *copyShortUnitBlocks(const char16_t *p, const char16_t *, Byte *&)
{
    return p;
}
bool processorHasShortUnitBlocks()
{
    return false;
}
#endif

// Copies the run of units below U+0800 other than '\n' at p, one or two bytes each, and
// returns where it ends.
const char16_t *copyShortUnits(const char16_t *p, const char16_t *end, bool blocks, Byte *&out)
{
    if (blocks)
        p = copyShortUnitBlocks(p, end, out);
    for (; p < end; ++p) {
        const char16_t c = *p;
        if (c < 0x80 && c != u'\n') {
            *out++ = Byte(c);
        } else if (c >= 0x80 && c < 0x800) {
            *out++ = Byte(0xC0 | c >> 6);
            *out++ = Byte(0x80 | (c & 0x3F));
        } else {
            // Line feeds, surrogates and units from U+0800 up are left to the caller.
            break;
        }
    }
    return p;
}

} // namespace

TextEncoder::TextEncoder(std::shared_ptr<const SingleByteTable> table, QByteArray encodingName)
    : m_table(std::move(table))
    , m_encodingName(std::move(encodingName))
    , m_blocks(processorHasShortUnitBlocks())
{ }

bool TextEncoder::hasBlockPath()
{
    return processorHasShortUnitBlocks();
}

bool TextEncoder::encode(QStringView text, QByteArray &out)
{
    const qsizetype start = out.size();
    // Makes room for the worst case; the second resize cuts to what was written. After a failure
    // out keeps the text before the failing character.
    out.resize(start + maxBytes(text.size()));
    char *const begin = out.data();
    char *write = begin + start;
    const bool encoded = encode(text, write);
    out.resize(write - begin);
    return encoded;
}

// At most three bytes per unit; a carried high surrogate and its partner make four.
bool TextEncoder::encode(QStringView text, char *&out)
{
    Byte *write = reinterpret_cast<Byte *>(out);
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    if (m_carriedHigh)
        p = encodeCarriedSurrogate(p, end, write);
    if (p)
        p = m_table ? encodeSingleByte(p, end, write) : encodeUtf8(p, end, write);
    out = reinterpret_cast<char *>(write);
    return p != nullptr;
}

bool TextEncoder::finish()
{
    if (!m_carriedHigh)
        return true;
    // The text ended between the halves of a pair, so the high one is reported as the failing
    // character.
    fail(m_carriedHigh);
    m_carriedHigh = 0;
    return false;
}

const char16_t *TextEncoder::encodeCarriedSurrogate(
    const char16_t *p, const char16_t *end, Byte *&out)
{
    // An empty piece decides nothing, so the high surrogate stays carried.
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
        // Called again after each character handled below, so the fast path resumes behind a line
        // break or a longer character.
        p = copyShortUnits(p, end, m_blocks, out);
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
    // Escapes are low surrogates themselves, so this test must precede the one below. It does not
    // hit the second half of a pair such as D83D DC00, because the high half takes both units.
    if (ByteEscape::isEscape(c)) {
        *out++ = ByteEscape::byteOf(c);
        return p + 1;
    }
    if (QChar::isLowSurrogate(c))
        return fail(c);
    // The partner may open the next piece; encodeCarriedSurrogate() joins them, or finish()
    // reports the high half if none comes.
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
    // Without the range check the cast would cut U+10041 to U+0041 and save an A.
    const int byte = c < 0x10000 ? m_table->fromUnicode(char16_t(c)) : -1;
    if (byte < 0) {
        fail(c);
        return false;
    }
    *out++ = Byte(byte);
    return true;
}

// The null return lets a caller record the character and stop the whole chain in one statement.
const char16_t *TextEncoder::fail(char32_t c)
{
    m_failed = c;
    return nullptr;
}
