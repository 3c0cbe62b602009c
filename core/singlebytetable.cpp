// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "singlebytetable.h"

#include "byteescape.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <iconv.h>

#include <memory>
#include <mutex>

namespace {

constexpr char32_t undefined = 0xFFFFFFFF;

QString decodeAlone(const QByteArray &name, QByteArrayView bytes)
{
    QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

QByteArray encodeAlone(const QByteArray &name, const QString &text)
{
    QStringEncoder encoder(name.constData(), QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    return encoder.hasError() ? QByteArray() : bytes;
}

// A byte that combines with the byte after it into one character marks a multi-byte set.
bool startsMultiByteSequence(const QByteArray &name, unsigned char lead)
{
    for (const char trail : { '\x41', '\xA1', '\x81' }) {
        const char pair[] = { char(lead), trail };
        const QString text = decodeAlone(name, QByteArrayView(pair, 2));
        if (!text.isEmpty() && text.size() < 2)
            return true;
        if (text.size() == 2 && text.at(0).isHighSurrogate())
            return true;
    }
    return false;
}

// The C library's own reading of each byte, as the locale defines the set; nullptr when it does
// not know the set.
std::unique_ptr<std::array<char32_t, 256>> libraryReading(const QByteArray &name)
{
    const iconv_t converter = iconv_open("UTF-32LE", name.constData());
    if (converter == iconv_t(-1))
        return nullptr;
    auto reading = std::make_unique<std::array<char32_t, 256>>();
    for (int byte = 0; byte < 256; ++byte) {
        char in[1] = { char(byte) };
        char32_t out[2] = {};
        char *inAt = in;
        size_t inLeft = 1;
        auto *outAt = reinterpret_cast<char *>(out);
        size_t outLeft = sizeof out;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        const bool converted = iconv(converter, &inAt, &inLeft, &outAt, &outLeft) != size_t(-1)
            // Sets that combine characters hold the last one back until told the input ended.
            && iconv(converter, nullptr, nullptr, &outAt, &outLeft) != size_t(-1);
        (*reading)[byte] = converted && outLeft == sizeof out - sizeof(char32_t)
            ? qFromLittleEndian(out[0])
            : undefined;
    }
    iconv_close(converter);
    return reading;
}

} // namespace

std::shared_ptr<const SingleByteTable> SingleByteTable::forName(const QByteArray &name)
{
    static std::mutex mutex;
    static QHash<QByteArray, std::shared_ptr<const SingleByteTable>> cache;

    std::lock_guard lock(mutex);
    const auto cached = cache.constFind(name);
    if (cached != cache.constEnd())
        return *cached;

    std::shared_ptr<SingleByteTable> table(new SingleByteTable);
    if (!table->build(name))
        table.reset();
    cache.insert(name, table);
    return table;
}

bool SingleByteTable::build(const QByteArray &name)
{
    if (!QStringDecoder(name.constData()).isValid())
        return false;
    m_fromUnicode.assign(0x10000, -1);
    for (int byte = 0; byte < 256; ++byte) {
        const QByteArray single(1, char(byte));
        const QString text = decodeAlone(name, single);
        const bool roundTrips = text.size() == 1 && encodeAlone(name, text) == single;
        if (byte < 0x80 && !(roundTrips && text.at(0).unicode() == byte))
            return false;
        if (!roundTrips && startsMultiByteSequence(name, static_cast<unsigned char>(byte)))
            return false;
        const char16_t c = roundTrips ? text.at(0).unicode() : char16_t(0);
        const bool usable
            = roundTrips && byte != 0 && !QChar::isSurrogate(c) && !ByteEscape::isReserved(c);
        m_toUnicode[byte] = usable ? c : ByteEscape::of(static_cast<unsigned char>(byte));
    }
    dropPlaceholderControls();
    keepWhatTheLibraryReadsAlike(name);
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t c = m_toUnicode[byte];
        if (!ByteEscape::isEscape(c))
            m_fromUnicode[c] = short(byte);
    }
    m_fromUnicode[0] = 0;
    return true;
}

// Code pages that put printable characters in 0x80..0x9F leave a few of those bytes undefined;
// the converter then maps them to the C1 control of the same number. They are not text.
void SingleByteTable::dropPlaceholderControls()
{
    bool printableInUpperControls = false;
    for (int byte = 0x80; byte < 0xA0; ++byte)
        printableInUpperControls
            |= m_toUnicode[byte] >= 0xA0 && m_toUnicode[byte] < ByteEscape::base;
    if (!printableInUpperControls)
        return;
    for (int byte = 0x80; byte < 0xA0; ++byte) {
        if (m_toUnicode[byte] == byte)
            m_toUnicode[byte] = ByteEscape::of(static_cast<unsigned char>(byte));
    }
}

// Qt's converters (ICU's tables) fill some of the bytes a code page leaves undefined with a
// character of their own choosing: windows-1253's 0xAA as U+00AA, the Thai set's 0x80..0xA0 and
// 0xDB..0xDE as the characters of its Windows variant. A byte is text only where the C
// library, which defines the locale's character set, reads it as the same character.
void SingleByteTable::keepWhatTheLibraryReadsAlike(const QByteArray &name)
{
    const auto reading = libraryReading(name);
    if (!reading)
        return;
    // The ASCII half has been checked against Qt's reading.
    for (int byte = 0x80; byte < 0x100; ++byte) {
        if ((*reading)[byte] != m_toUnicode[byte])
            m_toUnicode[byte] = ByteEscape::of(static_cast<unsigned char>(byte));
    }
}
