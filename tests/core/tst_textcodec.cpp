// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testfiles.h"
#include "textcodec.h"
#include "textdecoder.h"
#include "textencoder.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

using namespace Qt::StringLiterals;

namespace {

// Tests the conversion between file bytes and UTF-16 text, in UTF-8 and in eight-bit character
// sets. The helpers feed a codec's decoder or encoder whole or in pieces, since both carry state
// between calls until finish. One table of bytes, text and saved bytes serves three tests:
// decoding whole, decoding with cuts, and encoding back. A byte that cannot be decoded becomes the
// unit U+DC00 plus its value, so 0xFF turns into U+DCFF and is saved as 0xFF again. The locale
// test starts this program a second time as a child process.
QString units(std::initializer_list<char16_t> list)
{
    QString text;
    // Appending unit by unit allows lone surrogates such as 0xDCFF; a character above U+FFFF takes
    // two entries.
    for (const char16_t c : list)
        text.append(QChar(c));
    return text;
}

// Cuts are ascending offsets into bytes, none beyond its size, as sliced requires. Four bytes with
// cuts 1 and 3 arrive as pieces of one, two and one byte; an empty list gives the whole input in
// one call.
QString decodeInPieces(
    const TextCodec &codec, const QByteArray &bytes, const QList<qsizetype> &cuts)
{
    TextDecoder decoder = codec.decoder();
    QString text;
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        decoder.decode(QByteArrayView(bytes).sliced(from, cut - from), text);
        from = cut;
    }
    decoder.decode(QByteArrayView(bytes).sliced(from), text);
    // A sequence still open after the last byte is settled here: a trailing E2 82 comes out as
    // U+DCE2 U+DC82.
    decoder.finish(text);
    return text;
}

// Returns the text "failed" instead of bytes when encoding is refused, so a comparison with the
// expected bytes fails by itself. pieceSize must be positive or the loop would not advance; five
// units in pieces of two go in as two, two and one.
QByteArray encodeInPieces(const TextCodec &codec, const QString &text, qsizetype pieceSize)
{
    TextEncoder encoder = codec.encoder();
    QByteArray bytes;
    for (qsizetype from = 0; from < text.size(); from += pieceSize) {
        if (!encoder.encode(
                QStringView(text).sliced(from).first(std::min(pieceSize, text.size() - from)),
                bytes))
            return "failed";
    }
    // A piece may end between the halves of a surrogate pair, so a failing finish counts as much
    // as a failing encode.
    return encoder.finish() ? bytes : "failed";
}

QByteArray encodeAlongPath(const QString &text, bool blockPath)
{
    TextEncoder encoder = TextCodec::utf8().encoder();
    // The choice of path must be made before the encode call, which handles the whole text at
    // once.
    encoder.setBlockPathAllowed(blockPath);
    QByteArray bytes;
    return encoder.encode(text, bytes) && encoder.finish() ? bytes : "failed";
}

} // namespace

// Qt Test runs the private slots as tests, and fills the table from the slot of the same name
// ending in _data before running the test once per row.
class tst_TextCodec : public QObject
{
    Q_OBJECT

private slots:
    void decodesWholeBytes_data();
    void decodesWholeBytes();
    void decodesBytesSplitAnywhere_data() { decodesWholeBytes_data(); }
    void decodesBytesSplitAnywhere();
    void encodesBack_data() { decodesWholeBytes_data(); }
    void encodesBack();
    void decodesEmptyPieces();
    void refusesCharactersTheEncodingLacks_data();
    void refusesCharactersTheEncodingLacks();
    void encodesLongTextAsUnitByUnit();
    void encodesEveryTwoBytePatternOnBothPaths();
    void roundTripsRandomBytes_data();
    void roundTripsRandomBytes();
    void resolvesCharsetNames_data();
    void resolvesCharsetNames();
    void systemCodecIsUtf8UntilCaptured();
    void capturesAnEightBitLocale_data();
    void capturesAnEightBitLocale();
};

// Columns hold the charset, the bytes of a file, the text they decode to and the bytes saved from
// that text. The saved bytes differ from the read ones just where a line break was not CR LF,
// because text holds LF alone and saving writes CR LF.
void tst_TextCodec::decodesWholeBytes_data()
{
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("saved");

    const QByteArray utf8("UTF-8");
    QTest::newRow("empty file") << utf8 << QByteArray() << QString() << QByteArray();
    QTest::newRow("CR LF") << utf8 << QByteArray("a\r\nb") << u"a\nb"_s << QByteArray("a\r\nb");
    QTest::newRow("lone CR") << utf8 << QByteArray("a\rb") << u"a\nb"_s << QByteArray("a\r\nb");
    QTest::newRow("lone LF") << utf8 << QByteArray("a\nb") << u"a\nb"_s << QByteArray("a\r\nb");
    // Only a CR directly followed by LF forms one break, so in this order the two bytes count
    // separately.
    QTest::newRow("LF CR is two breaks")
        << utf8 << QByteArray("a\n\rb") << u"a\n\nb"_s << QByteArray("a\r\n\r\nb");
    // The first CR stands alone and the second joins the LF, which makes two breaks, not three or
    // one.
    QTest::newRow("CR CR LF is two breaks")
        << utf8 << QByteArray("a\r\r\nb") << u"a\n\nb"_s << QByteArray("a\r\n\r\nb");
    QTest::newRow("CR as the last byte")
        << utf8 << QByteArray("a\r") << u"a\n"_s << QByteArray("a\r\n");
    QTest::newRow("only line breaks")
        << utf8 << QByteArray("\r\n\n\r") << u"\n\n\n"_s << QByteArray("\r\n\r\n\r\n");
    QTest::newRow("no final line break")
        << utf8 << QByteArray("one\r\ntwo") << u"one\ntwo"_s << QByteArray("one\r\ntwo");
    QTest::newRow("no-break space, tabs, controls")
        << utf8 << QByteArray("\xC2\xA0\t\x01\x1B\x7F\x0C")
        << units({ 0xA0, '\t', 1, 0x1B, 0x7F, 0x0C }) << QByteArray("\xC2\xA0\t\x01\x1B\x7F\x0C");
    // The letters take two bytes: C5 BC gives 5 * 64 + 0x3C = U+017C.
    QTest::newRow("Polish letters")
        << utf8 << QByteArray("za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87") << u"zażółć"_s
        << QByteArray("za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87");
    // The mark is kept in the text as U+FEFF, so that saving writes it back without any separate
    // record of it.
    QTest::newRow("byte-order mark stays a character")
        << utf8 << QByteArray("\xEF\xBB\xBFx") << units({ 0xFEFF, 'x' })
        << QByteArray("\xEF\xBB\xBFx");
    QTest::newRow("byte-order mark inside")
        << utf8 << QByteArray("x\xEF\xBB\xBF") << units({ 'x', 0xFEFF })
        << QByteArray("x\xEF\xBB\xBF");
    // The literal is split because a hexadecimal escape takes in as many digits as follow, and the
    // letter b is one.
    QTest::newRow("invalid byte") << utf8
                                  << QByteArray("a\xFF"
                                                "b")
                                  << units({ 'a', 0xDCFF, 'b' })
                                  << QByteArray("a\xFF"
                                                "b");
    QTest::newRow("lone continuation byte")
        << utf8 << QByteArray("\x80\xBF") << units({ 0xDC80, 0xDCBF }) << QByteArray("\x80\xBF");
    // E2 announces three bytes but two are left, so both are escaped one by one.
    QTest::newRow("truncated sequence at the end")
        << utf8 << QByteArray("a\xE2\x82") << units({ 'a', 0xDCE2, 0xDC82 })
        << QByteArray("a\xE2\x82");
    QTest::newRow("truncated four-byte sequence at the end")
        << utf8 << QByteArray("\xF0\x9F\x98") << units({ 0xDCF0, 0xDC9F, 0xDC98 })
        << QByteArray("\xF0\x9F\x98");
    QTest::newRow("truncated sequence before text")
        << utf8 << QByteArray("\xE2\x82z") << units({ 0xDCE2, 0xDC82, 'z' })
        << QByteArray("\xE2\x82z");
    // The second C3 cannot continue the first, so the first is escaped alone and the second still
    // starts C3 A9, which is U+00E9.
    QTest::newRow("truncated sequence before a valid one")
        << utf8 << QByteArray("\xC3\xC3\xA9") << units({ 0xDCC3, 0xE9 })
        << QByteArray("\xC3\xC3\xA9");
    // Read loosely these bits give U+002F, a slash, which would be saved as one byte instead of
    // two; escaping keeps the original pair.
    QTest::newRow("overlong two bytes")
        << utf8 << QByteArray("\xC0\xAF") << units({ 0xDCC0, 0xDCAF }) << QByteArray("\xC0\xAF");
    QTest::newRow("overlong three bytes")
        << utf8 << QByteArray("\xE0\x80\xAF") << units({ 0xDCE0, 0xDC80, 0xDCAF })
        << QByteArray("\xE0\x80\xAF");
    // The bits give U+FFFF, which fits in three bytes, so the four-byte form is invalid.
    QTest::newRow("overlong four bytes")
        << utf8 << QByteArray("\xF0\x8F\xBF\xBF") << units({ 0xDCF0, 0xDC8F, 0xDCBF, 0xDCBF })
        << QByteArray("\xF0\x8F\xBF\xBF");
    // The bits give U+D800, a surrogate, which UTF-8 does not allow as a character.
    QTest::newRow("encoded surrogate")
        << utf8 << QByteArray("\xED\xA0\x80") << units({ 0xDCED, 0xDCA0, 0xDC80 })
        << QByteArray("\xED\xA0\x80");
    // The bits give U+110000, the first value past the end of Unicode.
    QTest::newRow("beyond U+10FFFF")
        << utf8 << QByteArray("\xF4\x90\x80\x80") << units({ 0xDCF4, 0xDC90, 0xDC80, 0xDC80 })
        << QByteArray("\xF4\x90\x80\x80");
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give U+D83D and its lower ten,
    // 0x200, give U+DE00.
    QTest::newRow("four-byte character")
        << utf8 << QByteArray("\xF0\x9F\x98\x80") << units({ 0xD83D, 0xDE00 })
        << QByteArray("\xF0\x9F\x98\x80");
    // The explicit length is needed because the constructor would otherwise stop at the first zero
    // byte. Zero is escaped as U+DC00 although it is valid UTF-8.
    QTest::newRow("zero bytes") << utf8 << QByteArray("a\0\0b", 4)
                                << units({ 'a', 0xDC00, 0xDC00, 'b' }) << QByteArray("a\0\0b", 4);
    // A line break the user makes is U+2028 (Shift+Enter, <br> in pasted markup) or ends a
    // block, which is U+2029 inside the document: the file's own are kept apart as bytes.
    QTest::newRow("line separator kept as bytes")
        << utf8 << QByteArray("a\xE2\x80\xA8") << units({ 'a', 0xDCE2, 0xDC80, 0xDCA8 })
        << QByteArray("a\xE2\x80\xA8");
    QTest::newRow("paragraph separator kept as bytes")
        << utf8 << QByteArray("\xE2\x80\xA9\r\n") << units({ 0xDCE2, 0xDC80, 0xDCA9, '\n' })
        << QByteArray("\xE2\x80\xA9\r\n");
    // Qt's text documents use U+FDD0 and U+FDD1 themselves, as marks for the beginning and end of
    // a frame, so a file's own must not enter the text as these characters.
    QTest::newRow("U+FDD0 kept as bytes")
        << utf8 << QByteArray("\xEF\xB7\x90") << units({ 0xDCEF, 0xDCB7, 0xDC90 })
        << QByteArray("\xEF\xB7\x90");
    QTest::newRow("U+FDD1 kept as bytes")
        << utf8 << QByteArray("\xEF\xB7\x91") << units({ 0xDCEF, 0xDCB7, 0xDC91 })
        << QByteArray("\xEF\xB7\x91");
    QTest::newRow("other noncharacters stay")
        << utf8 << QByteArray("\xEF\xB7\x92\xEF\xBF\xBF") << units({ 0xFDD2, 0xFFFF })
        << QByteArray("\xEF\xB7\x92\xEF\xBF\xBF");
    // U+0085 is not taken for a line break and comes back as the same two bytes.
    QTest::newRow("next line control stays")
        << utf8 << QByteArray("\xC2\x85") << units({ 0x85 }) << QByteArray("\xC2\x85");

    const QByteArray latin2("ISO-8859-2");
    QTest::newRow("ISO-8859-2 letters") << latin2 << QByteArray("\xB1\xE6\xEA\xB3\xBF")
                                        << u"ąćęłż"_s << QByteArray("\xB1\xE6\xEA\xB3\xBF");
    QTest::newRow("ISO-8859-2 zero byte and CR")
        << latin2 << QByteArray("\0\r", 2) << units({ 0xDC00, '\n' }) << QByteArray("\0\r\n", 3);
    // This set maps 0x80 to 0x9F to the control characters of the same numbers, so no escape is
    // used here, unlike the undefined bytes of windows-1250 below.
    QTest::newRow("ISO-8859-2 upper controls")
        << latin2 << QByteArray("\x80\x9F") << units({ 0x80, 0x9F }) << QByteArray("\x80\x9F");
    QTest::newRow("ISO-8859-2 no-break space")
        << latin2 << QByteArray("\xA0") << units({ 0xA0 }) << QByteArray("\xA0");

    const QByteArray cp1250("windows-1250");
    QTest::newRow("windows-1250 letters")
        << cp1250 << QByteArray("\xB9\x9C\x9F\x80") << u"ąśź€"_s << QByteArray("\xB9\x9C\x9F\x80");
    QTest::newRow("windows-1250 undefined bytes")
        << cp1250 << QByteArray("\x81\x83\x88\x90\x98")
        << units({ 0xDC81, 0xDC83, 0xDC88, 0xDC90, 0xDC98 }) << QByteArray("\x81\x83\x88\x90\x98");
    QTest::newRow("windows-1250 line breaks")
        << cp1250 << QByteArray("a\n\rb\r") << u"a\n\nb\n"_s << QByteArray("a\r\n\r\nb\r\n");

    // Qt's converter reads 0xAA as U+00AA, a byte the code page leaves undefined.
    const QByteArray cp1253("windows-1253");
    QTest::newRow("windows-1253 letters") << cp1253 << QByteArray("\xE1\xE2\xCE\xA2\x80")
                                          << u"αβΞΆ€"_s << QByteArray("\xE1\xE2\xCE\xA2\x80");
    QTest::newRow("windows-1253 undefined bytes")
        << cp1253 << QByteArray("\x81\xAA\xD2\xFF") << units({ 0xDC81, 0xDCAA, 0xDCD2, 0xDCFF })
        << QByteArray("\x81\xAA\xD2\xFF");

    // Qt's converter for the Thai set is the Windows code page, which defines more bytes.
    const QByteArray thai("TIS-620");
    // The defined bytes lie at a fixed distance from their characters: 0xA1 is U+0E01 and 0xF0 is
    // U+0E50.
    QTest::newRow("TIS-620 letters") << thai << QByteArray("\xA1\xD2\xC3\xE4\xB7\xC2\xF0")
                                     << u"การไทย๐"_s << QByteArray("\xA1\xD2\xC3\xE4\xB7\xC2\xF0");
    // The Windows code page has characters for 0x80, 0x85, 0x91 and 0xA0, so these four show that
    // the wider converter's answers are not taken over.
    QTest::newRow("TIS-620 undefined bytes")
        << thai << QByteArray("\x80\x85\x91\xA0\xDB\xFF")
        << units({ 0xDC80, 0xDC85, 0xDC91, 0xDCA0, 0xDCDB, 0xDCFF })
        << QByteArray("\x80\x85\x91\xA0\xDB\xFF");
}

void tst_TextCodec::decodesWholeBytes()
{
    QFETCH(QByteArray, charset);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    const TextCodec codec = TextCodec::forName(charset);
    // An unknown name falls back to UTF-8 without an error, so the name is checked first;
    // otherwise a row could pass or fail on the wrong codec.
    QCOMPARE(codec.name(), charset);
    QCOMPARE(decodeInPieces(codec, bytes, {}), text);
}

void tst_TextCodec::decodesBytesSplitAnywhere()
{
    QFETCH(QByteArray, charset);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    const TextCodec codec = TextCodec::forName(charset);
    // Cuts at 0 and at the full size are included, which makes the first or the last piece empty.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut)
        QCOMPARE(decodeInPieces(codec, bytes, { cut }), text);
    QList<qsizetype> everyByte;
    // Cutting before each byte but the first leaves pieces of a single byte: four bytes get the
    // cuts 1, 2 and 3.
    for (qsizetype cut = 1; cut < bytes.size(); ++cut)
        everyByte.append(cut);
    QCOMPARE(decodeInPieces(codec, bytes, everyByte), text);
}

void tst_TextCodec::encodesBack()
{
    QFETCH(QByteArray, charset);
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);

    const TextCodec codec = TextCodec::forName(charset);
    // The whole text goes in as one piece; the lower bound of 1 keeps the piece size positive for
    // the empty row.
    QCOMPARE(encodeInPieces(codec, text, std::max<qsizetype>(text.size(), 1)), saved);
    // Single units split surrogate pairs between calls, so the encoder must remember the high half
    // until the low one arrives.
    QCOMPARE(encodeInPieces(codec, text, 1), saved);
}

// A piece of no bytes, as an empty read gives, may come with no data pointer at all.
void tst_TextCodec::decodesEmptyPieces()
{
    TextDecoder decoder = TextCodec::utf8().decoder();
    QString text;
    decoder.decode(QByteArrayView(), text);
    // C5 is the first byte of a two-byte letter. The empty piece that follows must not end the
    // sequence, since BC completes it in the piece after that.
    decoder.decode("a\xC5", text);
    decoder.decode(QByteArrayView(), text);
    // The CR and the LF are also kept apart by an empty piece, and must still become one line
    // break.
    decoder.decode("\xBC\r", text);
    decoder.decode(QByteArrayView(), text);
    decoder.decode("\n", text);
    decoder.finish(text);
    QCOMPARE(text, u"aż\n"_s);
}

// The failed column is the code point the encoder reports, and bytesBefore is the output written
// ahead of it, which stays in place after the refusal.
void tst_TextCodec::refusesCharactersTheEncodingLacks_data()
{
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("failed");
    QTest::addColumn<QByteArray>("bytesBefore");

    QTest::newRow("high surrogate at the end")
        << QByteArray("UTF-8") << units({ 'a', 0xD83D }) << 0xD83Du << QByteArray("a");
    QTest::newRow("high surrogate before a letter")
        << QByteArray("UTF-8") << units({ 'a', 0xD83D, 'b' }) << 0xD83Du << QByteArray("a");
    // Escapes stand for bytes from 0x80 up, and for zero as U+DC00. The byte 0x7F decodes to
    // itself, so U+DC7F stands for nothing.
    QTest::newRow("low surrogate outside the byte range")
        << QByteArray("UTF-8") << units({ 'a', 0xDC7F }) << 0xDC7Fu << QByteArray("a");
    QTest::newRow("low surrogate U+DC01")
        << QByteArray("UTF-8") << units({ 0xDC01 }) << 0xDC01u << QByteArray();
    QTest::newRow("ISO-8859-2 has no euro sign")
        << QByteArray("ISO-8859-2") << u"ą€"_s << 0x20ACu << QByteArray("\xB1");
    QTest::newRow("ISO-8859-2 has no U+FDD0")
        << QByteArray("ISO-8859-2") << units({ 0xFDD0 }) << 0xFDD0u << QByteArray();
    // The two units are reported as the one character they form, U+1F600, not as a surrogate half.
    QTest::newRow("ISO-8859-2 has no emoji")
        << QByteArray("ISO-8859-2") << units({ 'x', 0xD83D, 0xDE00 }) << 0x1F600u
        << QByteArray("x");
    // The byte 0x81 is undefined in this set and decodes to U+DC81, so no byte is left for U+0081
    // itself.
    QTest::newRow("windows-1250 has no U+0081")
        << QByteArray("windows-1250") << units({ 0x81 }) << 0x81u << QByteArray();
}

void tst_TextCodec::refusesCharactersTheEncodingLacks()
{
    QFETCH(QByteArray, charset);
    QFETCH(QString, text);
    QFETCH(uint, failed);
    QFETCH(QByteArray, bytesBefore);

    TextEncoder encoder = TextCodec::forName(charset).encoder();
    QByteArray bytes;
    // A failed encode skips finish, so the failed character is read in the state that encode left.
    const bool encoded = encoder.encode(text, bytes) && encoder.finish();
    QVERIFY(!encoded);
    QCOMPARE(uint(encoder.failedCharacter()), failed);
    QCOMPARE(bytes, bytesBefore);
}

// Long runs take the encoder's eight-at-a-time path, single units never do: both must write
// the same bytes, whatever mix of one-, two- and three-byte units, breaks and escapes.
void tst_TextCodec::encodesLongTextAsUnitByUnit()
{
    // The values sit at the borders of the encoded lengths: 0x7F and 0x80 between one and two
    // bytes, 0x7FF and 0x800 between two and three. The last three are byte escapes.
    static const char16_t palette[] = { 'a', 'Z', ' ', 0x7F, '\n', '\r', 0x80, 0xF3, 0x17C, 0x142,
        0x7FF, 0x800, 0x2028, 0x2029, 0x20AC, 0xFFFD, 0xDC00, 0xDC80, 0xDCFF };
    const TextCodec codec = TextCodec::forName("UTF-8");
    // A fixed seed makes a failing round come up again on the next run.
    QRandomGenerator random(20261215);
    for (int round = 0; round < 300; ++round) {
        QString text;
        const int length = random.bounded(1, 200);
        // Mostly ASCII, as prose is, so that whole blocks of it occur.
        const int asciiShare = random.bounded(0, 10);
        while (text.size() < length) {
            if (random.bounded(10) < asciiShare)
                text.append(QChar(char16_t(random.bounded(0x20, 0x7F))));
            else if (random.bounded(20) == 0)
                text.append(units({ 0xD83D, 0xDE00 }));
            else
                text.append(QChar(palette[random.bounded(int(std::size(palette)))]));
        }
        const QByteArray expected = encodeInPieces(codec, text, 1);
        QCOMPARE(encodeInPieces(codec, text, text.size()), expected);
        // Pieces of 8 to 39 units are long enough for a block, yet move the block boundaries and
        // may split a surrogate pair.
        QCOMPARE(encodeInPieces(codec, text, random.bounded(8, 40)), expected);
    }
}

// Every pattern of one- and two-byte units among eight, at every offset from the start, with
// a tail shorter than a block and with units that end the block path.
void tst_TextCodec::encodesEveryTwoBytePatternOnBothPaths()
{
    if (!TextEncoder::hasBlockPath())
        QSKIP("this processor lacks the block path (SSSE3)");
    QRandomGenerator random(20261216);
    // Leading dots shift the patterns against the start of the text, so a pattern also falls
    // across two blocks.
    for (int offset = 0; offset < 8; ++offset) {
        QString text(offset, u'.');
        for (int pattern = 0; pattern < 256; ++pattern) {
            for (int unit = 0; unit < 8; ++unit) {
                // Bit n of the pattern makes unit n a two-byte one: pattern 5 sets units 0 and 2,
                // giving ten bytes for eight units.
                const bool twoBytes = pattern & (1 << unit);
                // The one-byte range starts above LF, which would be written as CR LF and no
                // longer agree with toUtf8.
                text.append(QChar(
                    char16_t(twoBytes ? random.bounded(0x80, 0x800) : random.bounded(0x0B, 0x80))));
            }
        }
        text.append(u"ąę");
        QCOMPARE(encodeAlongPath(text, true), text.toUtf8());
        QCOMPARE(encodeAlongPath(text, false), text.toUtf8());
    }
    for (const char16_t stop : { u'\n', u'\x800', u'\x2028', u'\xDCE2', u'\xFFFF' }) {
        // The phrase has 23 units, so positions 0 to 23 place the stopping unit at the start,
        // within and after it. The slower path is the reference, as toUtf8 treats LF and escapes
        // differently.
        for (int at = 0; at < 24; ++at) {
            QString text = u"Zażółć gęślą jaźń, żółw"_s;
            text.insert(at, QChar(stop));
            QCOMPARE(encodeAlongPath(text, true), encodeAlongPath(text, false));
        }
    }
}

void tst_TextCodec::roundTripsRandomBytes_data()
{
    QTest::addColumn<QByteArray>("charset");
    QTest::newRow("UTF-8") << QByteArray("UTF-8");
    QTest::newRow("ISO-8859-2") << QByteArray("ISO-8859-2");
    QTest::newRow("windows-1250") << QByteArray("windows-1250");
    QTest::newRow("windows-1253") << QByteArray("windows-1253");
    QTest::newRow("TIS-620") << QByteArray("TIS-620");
}

// Checks that arbitrary bytes survive decoding and encoding, apart from line breaks, which come
// back as CR LF.
void tst_TextCodec::roundTripsRandomBytes()
{
    QFETCH(QByteArray, charset);

    const TextCodec codec = TextCodec::forName(charset);
    QRandomGenerator random(20240601);
    for (int round = 0; round < 200; ++round) {
        const QByteArray bytes = randomBytes(random.generate(), random.bounded(1, 400));
        QList<qsizetype> cuts;
        // Steps of one to seven bytes keep the cuts ascending and inside the data, and split
        // sequences and CR LF pairs at random.
        for (qsizetype at = random.bounded(1, 8); at < bytes.size(); at += random.bounded(1, 8))
            cuts.append(at);
        const QString text = decodeInPieces(codec, bytes, cuts);
        const QByteArray saved = encodeInPieces(codec, text, random.bounded(1, 9));
        QCOMPARE(saved, withCrLf(bytes));
    }
}

// The name column is the codec's own spelling, which may differ from the one asked for: CP1250
// gives windows-1250.
void tst_TextCodec::resolvesCharsetNames_data()
{
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray("UTF-8");
    QTest::newRow("utf8 spelling") << QByteArray("utf8") << QByteArray("UTF-8");
    QTest::newRow("ISO-8859-2") << QByteArray("ISO-8859-2") << QByteArray("ISO-8859-2");
    QTest::newRow("CP1250") << QByteArray("CP1250") << QByteArray("windows-1250");
    QTest::newRow("windows-1250") << QByteArray("windows-1250") << QByteArray("windows-1250");
    QTest::newRow("Thai, a converter Qt leaves unnamed")
        << QByteArray("TIS-620") << QByteArray("TIS-620");
    // ASCII bytes mean the same in UTF-8, so this choice reads such text unchanged.
    QTest::newRow("C locale's ASCII reads as UTF-8")
        << QByteArray("ANSI_X3.4-1968") << QByteArray("UTF-8");
    QTest::newRow("unknown name") << QByteArray("no-such-charset") << QByteArray("UTF-8");
    QTest::newRow("multi-byte legacy set") << QByteArray("EUC-JP") << QByteArray("UTF-8");
}

void tst_TextCodec::resolvesCharsetNames()
{
    QFETCH(QByteArray, charset);
    QFETCH(QByteArray, name);

    QCOMPARE(TextCodec::forName(charset).name(), name);
}

void tst_TextCodec::systemCodecIsUtf8UntilCaptured()
{
    // Holds in this process because captureLocale is called just in the child that the next test
    // starts.
    QCOMPARE(TextCodec::system().name(), QByteArray("UTF-8"));
    QVERIFY(TextCodec::system().isUtf8());
}

void tst_TextCodec::capturesAnEightBitLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("charset");
    QTest::newRow("Polish") << u"pl_PL"_s << u"ISO-8859-2"_s;
    QTest::newRow("Thai") << u"th_TH"_s << u"TIS-620"_s;
}

// The locale is built in a child process's own folder and captured there, so that this
// process keeps its locale.
void tst_TextCodec::capturesAnEightBitLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, charset);
    // The variable marks the child. Returning here keeps it from building a locale and starting a
    // child of its own.
    if (qEnvironmentVariableIsSet("ZAPISKOR_CAPTURE_LOCALE")) {
        TextCodec::captureLocale();
        QCOMPARE(QString::fromLatin1(TextCodec::system().name()), charset);
        QVERIFY(!TextCodec::system().isUtf8());
        return;
    }
    // The folder must outlast the child, which loads its locale from it.
    QTemporaryDir locales;
    QVERIFY(locales.isValid());
    const QString name = locale + u'.' + charset;
    const int built = QProcess::execute(QStringLiteral("localedef"),
        { QStringLiteral("-i"), locale, QStringLiteral("-f"), charset, locales.filePath(name) });
    if (built != 0)
        QSKIP(
            qPrintable(u"localedef cannot build "_s + name + u" here (package locales missing)"_s));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LOCPATH points the C library at the folder just built, and LC_ALL overrides the other locale
    // variables of the inherited environment.
    environment.insert(QStringLiteral("LOCPATH"), locales.path());
    environment.insert(QStringLiteral("LC_ALL"), name);
    environment.insert(QStringLiteral("ZAPISKOR_CAPTURE_LOCALE"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // A function name with a row tag, such as capturesAnEightBitLocale:Polish, limits the child to
    // the row being tested.
    child.start(QCoreApplication::applicationFilePath(),
        { u"capturesAnEightBitLocale:"_s + QString::fromLatin1(QTest::currentDataTag()) });
    QVERIFY(child.waitForFinished(60000));
    // A Qt Test program exits with the number of failed tests, so zero means success; otherwise
    // the child's log becomes the message here.
    QVERIFY2(child.exitCode() == 0, child.readAllStandardOutput().constData());
}

// Provides a main with no graphical interface. The moc output is included below because the class
// is declared in a source file.
QTEST_GUILESS_MAIN(tst_TextCodec)
#include "tst_textcodec.moc"
