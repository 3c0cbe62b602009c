// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>
#include <QTextBoundaryFinder>
#include <QTextCursor>

class QTextBlock;
class QTextDocument;

// Keeps every block of a document short. Qt lays a block out as a whole, so a line of
// megabytes would cost seconds for every key and every blink of the caret. A long line is
// therefore held as several blocks joined by divisions (see DivisionMark::format),
// which the text, the save, the clipboard and the text limit do not count as breaks.
class LineDivision
{
public:
    // A line is divided into pieces of about this many characters, preferably after a blank.
    static constexpr qsizetype pieceLength = 1000;
    // A piece that an edit makes longer than this is divided again.
    static constexpr qsizetype longestPiece = pieceLength * 3 / 2;

    // Appends text with line breaks as LF to a document that is being filled, dividing long
    // lines on the way.
    class Appender
    {
    public:
        explicit Appender(QTextCursor &cursor);
        void append(QStringView text);

    private:
        void insert(QStringView text);

        QTextCursor &m_cursor;
        qsizetype m_lineLength = 0;
    };

    // Where a piece of text that starts at from and may take up to length characters ends:
    // after the last blank in its last quarter, else where no character or combining mark
    // is split.
    static qsizetype pieceEnd(QStringView text, qsizetype from, qsizetype length);

    // Whether the blocks around [from, to] need tidying after an edit, and the tidying:
    // a piece longer than longestPiece is divided, a division next to an empty piece or
    // between two pieces that fit into one is removed. The cursor is used for the edits.
    static bool needsTidying(const QTextDocument &document, int from, int to);
    static void tidy(QTextCursor &cursor, int from, int to);

    // Where the line that holds position starts and ends, its divisions crossed.
    static int lineStart(const QTextDocument &document, int position);
    static int lineEnd(const QTextDocument &document, int position);
    // Where a move by one word from position ends, as Qt moves within a block, the words
    // being those of the whole line: a division inside a word or a run of blanks does not
    // end the move. At the start or the end of a line, position itself.
    static int nextWord(const QTextDocument &document, int position);
    static int previousWord(const QTextDocument &document, int position);

    // Whether a boundary of the type (a word's end or start, a place a row may break) falls
    // at the division before block, as in the line's own text.
    static bool breaksAt(const QTextBlock &block, QTextBoundaryFinder::BoundaryType type);

    // Divisions between the positions from and to.
    static qsizetype divisionsBetween(const QTextDocument &document, int from, int to);
    // Removes every division: for a scratch copy of a selection.
    static void joinAll(QTextDocument &document);
};
