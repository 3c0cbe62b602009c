// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringView>

#include <functional>

class QTextDocument;

// Hands out a document's characters in order. A break between blocks comes as U+2029; the end
// of the last block is left out.
class DocumentText
{
public:
    using Visit = std::function<void(QStringView run)>;

    // From the document's own storage when the program runs on the Qt it was built with,
    // otherwise block by block.
    static void forEachRun(const QTextDocument &document, const Visit &visit);

    // Nothing copied: saving a large document costs no second copy of its text and no search
    // per line. Only valid on the Qt the program was built with.
    static void forEachStoredRun(const QTextDocument &document, const Visit &visit);
    // Through Qt's public API, a copy of each block at a time.
    static void forEachBlock(const QTextDocument &document, const Visit &visit);
};
