// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QMimeData;
class QTextCursor;

// What the edit area puts on the clipboard and takes from it: text only, formatted or
// plain, never pictures, objects or anything that would load a resource.
class ClipboardText
{
public:
    // The selection as exact plain text (line breaks as LF) and as formatted text.
    static QMimeData *mimeDataFor(const QTextCursor &selection);

    // Inserts the best text form the source offers at the cursor, replacing its
    // selection, taking at most room characters. Formatted text keeps its character
    // formatting; tables, lists and frames arrive as lines of their text.
    static void insert(QTextCursor &cursor, const QMimeData &source, qsizetype room);

    // The first n code units of text, one less where the cut would split a surrogate pair.
    static QString leftWithoutSplitting(const QString &text, qsizetype n);

    // Text for other programs: line breaks as LF, kept bytes that are no text as U+FFFD.
    static QString plainTextForExport(QString text);
};
