// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "singlebytetable.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <mutex>

namespace {

constexpr char16_t escapeBase = 0xDC00;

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
        const bool usable = roundTrips && byte != 0 && !QChar::isSurrogate(c) && c != 0xFDD0
            && c != 0xFDD1 && c != 0x2028 && c != 0x2029;
        m_toUnicode[byte] = usable ? c : char16_t(escapeBase + byte);
    }
    dropPlaceholderControls();
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t c = m_toUnicode[byte];
        if (c < escapeBase || c > escapeBase + 0xFF)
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
        printableInUpperControls |= m_toUnicode[byte] >= 0xA0 && m_toUnicode[byte] < escapeBase;
    if (!printableInUpperControls)
        return;
    for (int byte = 0x80; byte < 0xA0; ++byte) {
        if (m_toUnicode[byte] == byte)
            m_toUnicode[byte] = char16_t(escapeBase + byte);
    }
}
