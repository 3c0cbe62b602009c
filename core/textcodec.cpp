// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textcodec.h"

#include "singlebytetable.h"
#include "textdecoder.h"
#include "textencoder.h"

#include <QStringDecoder>

#include <clocale>
#include <langinfo.h>

namespace {

TextCodec &captured()
{
    // Starting as UTF-8 gives system() a usable codec even before captureLocale() has run.
    static TextCodec codec = TextCodec::utf8();
    return codec;
}

} // namespace

TextCodec::TextCodec(QByteArray name, std::shared_ptr<const SingleByteTable> table)
    : m_name(std::move(name))
    , m_table(std::move(table))
{ }

void TextCodec::captureLocale()
{
    std::setlocale(LC_ALL, "");
    // nl_langinfo() answers for the locale in force, hence setlocale() first. The assignment
    // replaces the codec in place, so references from system() see the new one.
    captured() = forName(QByteArray(nl_langinfo(CODESET)));
}

const TextCodec &TextCodec::system()
{
    return captured();
}

TextCodec TextCodec::forName(const QByteArray &charset)
{
    const QByteArray given = charset.trimmed();
    const QStringDecoder probe(given.constData());
    if (!probe.isValid())
        return utf8();
    // Qt 6.4 names some converters it has with a null name (TIS-620 among them): the name the
    // locale gave serves then.
    const QByteArray canonical = probe.name() ? QByteArray(probe.name()) : given;
    if (canonical == "UTF-8" || canonical == "US-ASCII")
        return utf8();
    auto table = SingleByteTable::forName(canonical);
    // Name and table must agree: a null table means UTF-8 to isUtf8() and the converters, so a set
    // without a table may not keep its own name.
    if (!table)
        return utf8();
    return TextCodec(canonical, std::move(table));
}

TextCodec TextCodec::utf8()
{
    return TextCodec(QByteArrayLiteral("UTF-8"), nullptr);
}

TextDecoder TextCodec::decoder() const
{
    // The decoder shares ownership of the table and may outlive this codec.
    return TextDecoder(m_table);
}

TextEncoder TextCodec::encoder() const
{
    return TextEncoder(m_table, m_name);
}
