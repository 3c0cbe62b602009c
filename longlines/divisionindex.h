// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>

class QTextBlock;
class QTextDocument;

// Where the divisions of a document are (see DivisionMark), kept up to date with every change
// to it, so that offsets in the text and positions in the document map into each other
// without a walk over every block: a key in a long document costs what it costs in a short
// one, assistive technology listening or not.
class DivisionIndex : public QObject
{
    Q_OBJECT

public:
    // The document's index, made on first use and kept up to date once the document has a
    // layout. Made before anything else watches the document's changes (as the edit area
    // does), it is current for all of them.
    static const DivisionIndex &of(const QTextDocument &document);

    // Divisions whose following block starts at a position in (from, to].
    qsizetype between(int from, int to) const;
    qsizetype count() const { return m_starts.size(); }
    // The document position of an offset in the text, before the division where one stands
    // there; not clamped.
    int positionOf(int offset) const;
    // Characters of the text between the start of the line block is part of and block.
    int offsetInLine(const QTextBlock &block) const;
    // The line of the text block is part of, counted from 0.
    int lineOf(const QTextBlock &block) const { return breaksBefore(block); }
    // The block a line of the text starts in; invalid past the last line.
    QTextBlock firstBlockOfLine(int line) const;

private:
    explicit DivisionIndex(QTextDocument *document);
    void change(int position, int removed, int added);
    QList<int> startsIn(int from, int to) const;
    int breaksBefore(const QTextBlock &block) const;
    int firstBlockOfLine(const QTextBlock &block) const;
    int firstBlockWithBreaks(int breaks, int below) const;

    const QTextDocument *m_document;
    // The start of every block that follows a division, in order.
    QList<int> m_starts;
    // The document's characters after the last change.
    int m_characters = 0;
    // The first block of the line last asked about, until the next change.
    mutable int m_lineBreaks = -1;
    mutable int m_lineFirstBlock = -1;
};
