// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <memory>

class SingleByteTable;
class TextDecoder;
class TextEncoder;

// A character set for files: UTF-8 or an ASCII-compatible 8-bit set. Converting through it never
// loses a byte: bytes the set cannot decode travel as lone surrogates U+DC00 + byte.
class TextCodec
{
public:
    // Reads the character set of the user's locale. Call before QCoreApplication exists: Qt
    // switches LC_CTYPE to UTF-8 later.
    static void captureLocale();
    static const TextCodec &system();
    // Unknown and multi-byte legacy sets fall back to UTF-8, as does plain ASCII (the C locale).
    static TextCodec forName(const QByteArray &charset);
    static TextCodec utf8();

    QByteArray name() const { return m_name; }
    bool isUtf8() const { return !m_table; }

    TextDecoder decoder() const;
    TextEncoder encoder() const;

private:
    TextCodec(QByteArray name, std::shared_ptr<const SingleByteTable> table);

    QByteArray m_name;
    std::shared_ptr<const SingleByteTable> m_table;
};
