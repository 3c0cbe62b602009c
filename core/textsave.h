// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "savetarget.h"
#include "tempfile.h"
#include "textfilewriter.h"

#include <QString>

#include <functional>
#include <optional>

class TextEncoder;

// One save of a text file: into a replacement that takes the old file's place in one step where
// that keeps the file's identity, otherwise over the old contents with a way back.
class TextSave
{
public:
    TextSave(const QString &path, const TextFileWriter::Source &source, const TextCodec &codec);

    void run();

private:
    using Store = std::function<void(const QByteArray &bytes)>;

    std::optional<TempFile> prepareReplacement() const;
    void replace(TempFile &replacement) const;
    void rewriteInPlace() const;
    void encode(const Store &store) const;
    [[noreturn]] void failCharacter(const TextEncoder &encoder) const;

    QString m_shownPath;
    SaveTarget m_target;
    const TextFileWriter::Source &m_source;
    const TextCodec &m_codec;
};
