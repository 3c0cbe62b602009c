// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textfilewriter.h"

#include "exception.h"
#include "platformtexts.h"
#include "textsave.h"

#include <new>

// Runs one save per call, turning std::bad_alloc into EOutOfMemory; other exceptions pass through
// unchanged.
void TextFileWriter::write(const QString &path, const Source &source, const TextCodec &codec)
{
    try {
        // TextSave holds source and codec by reference, so it lives only for this statement.
        TextSave(path, source, codec).run();
    } catch (const std::bad_alloc &) {
        throw EOutOfMemory(PlatformTexts::outOfMemory());
    }
}
