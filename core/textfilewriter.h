// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "textcodec.h"

#include <QString>
#include <QStringView>

#include <functional>

// Saves a text file without ever holding all of it, and without ever leaving a file that holds
// only part of the text: on any failure the previous file stays as it was.
class TextFileWriter
{
public:
    using Emit = std::function<void(QStringView piece)>;
    // Calls emit once per piece of the text, in order; the writer may call it more than once.
    using Source = std::function<void(const Emit &emit)>;

    // Writes the text with every line break as CR LF. Throws EFCreateError when the target may
    // not or cannot be written, or holds a character the encoding lacks; EOutOfResources when
    // the text could not be stored whole; EOutOfMemory when memory runs out.
    static void write(
        const QString &path, const Source &source, const TextCodec &codec = TextCodec::system());
};
