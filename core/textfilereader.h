// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "textcodec.h"

#include <QString>
#include <QStringView>

#include <functional>

// Reads a text file without ever holding all of it: the text goes to a sink in pieces.
class TextFileReader
{
public:
    using Sink = std::function<void(QStringView piece)>;

    // Hands the file's text to sink in pieces of about 1 MiB of bytes each, every line break as
    // '\n'. Throws EFOpenError when the file cannot be opened or read to the end, and
    // EOutOfMemory when memory runs out.
    static void read(
        const QString &path, const Sink &sink, const TextCodec &codec = TextCodec::system());
};
