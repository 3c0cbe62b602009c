// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "linedivision.h"

#include "divisionindex.h"
#include "divisionmark.h"

#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

constexpr char16_t zeroWidthJoiner = 0x200D;

// A piece may end before text[at] without splitting a character, a combining sequence or a
// joined emoji.
bool canEndBefore(QStringView text, qsizetype at)
{
    // Both ends of the text count as places to end, which also stops the forward search in
    // pieceEnd before it reads past the last character.
    if (at <= 0 || at >= text.size())
        return true;
    const QChar next = text[at];
    const QChar previous = text[at - 1];
    return !next.isLowSurrogate() && !next.isMark() && next != zeroWidthJoiner
        && previous != zeroWidthJoiner && !previous.isHighSurrogate();
}

bool joins(const QTextBlock &first, const QTextBlock &second)
{
    // A block's length counts its separator, so one less is its text. Pieces of 400 and 600 join,
    // 400 and 601 do not; an empty piece joins a neighbour of whatever length, as it adds nothing
    // to it.
    const qsizetype a = first.length() - 1;
    const qsizetype b = second.length() - 1;
    return a == 0 || b == 0 || a + b <= LineDivision::pieceLength;
}

void removeBreakBefore(QTextCursor &cursor, const QTextBlock &block)
{
    // Selects just the separator, the one character before the block's start. Removing it merges
    // the two blocks, so callers look their block up again afterwards.
    cursor.setPosition(block.position() - 1);
    cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void divide(QTextCursor &cursor, const QTextBlock &block)
{
    const QString text = block.text();
    QList<qsizetype> cuts;
    // 2300 characters without a blank are cut at 1000 and 2000, leaving 300 for the last piece.
    for (qsizetype from = 0; text.size() - from > LineDivision::pieceLength;) {
        const qsizetype cut = LineDivision::pieceEnd(text, from, LineDivision::pieceLength);
        // Where no place to end is left, pieceEnd gives the text's size; a cut there would add an
        // empty piece.
        if (cut >= text.size())
            break;
        cuts.append(cut);
        from = cut;
    }
    const int start = block.position();
    // From the end, so that the positions before each cut stay as they were.
    for (auto it = cuts.crbegin(); it != cuts.crend(); ++it) {
        cursor.setPosition(start + int(*it));
        cursor.insertBlock(cursor.blockFormat(), DivisionMark::format());
    }
}

// The text of the pieces from first to last.
QString piecesText(const QTextBlock &first, const QTextBlock &last)
{
    // The loop ends only at last, so last must be first itself or a block after it.
    QString text;
    for (QTextBlock block = first;; block = block.next()) {
        text += block.text();
        if (block == last)
            return text;
    }
}

int positionInPieces(QTextBlock block, int offset)
{
    // An offset equal to a piece's length stays at the end of that piece: with pieces of 1000 and
    // 500, offset 1000 is the end of the first and 1001 is one character into the second.
    while (offset > block.length() - 1 && block.next().isValid()) {
        offset -= block.length() - 1;
        block = block.next();
    }
    return block.position() + offset;
}

// A word move within a window of pieces around position, widened while the move ends at a
// division on the window's edge, where the next piece may hold more of the same run.
int wordMove(const QTextDocument &document, int position, bool forward)
{
    const QTextBlock here = document.findBlock(position);
    QTextBlock first = here;
    QTextBlock last = here;
    int offset = position - here.position();
    for (int widening = 1;; widening *= 2) {
        const QString text = piecesText(first, last);
        QTextLayout layout(text);
        const int moved = forward ? layout.nextCursorPosition(offset, QTextLayout::SkipWords)
                                  : layout.previousCursorPosition(offset, QTextLayout::SkipWords);
        // A move that stops on the window's edge at a division may have been cut short by the
        // window alone, so it is tried again with more text. At a real end of the line it stands.
        const bool atDivision = forward
            ? moved == text.size() && DivisionMark::isDivisionBefore(last.next())
            : moved == 0 && DivisionMark::isDivisionBefore(first);
        if (!atDivision)
            return positionInPieces(first, moved);
        // The window grows to 2, 4, then 8 pieces, so a very long run takes few rounds. At least
        // one piece is added each time, since atDivision found a division at that edge.
        for (int i = 0; i < widening; ++i) {
            if (forward && DivisionMark::isDivisionBefore(last.next())) {
                last = last.next();
            } else if (!forward && DivisionMark::isDivisionBefore(first)) {
                first = first.previous();
                // The offset counts from the start of first, so a piece put in front shifts it by
                // that piece's text.
                offset += first.length() - 1;
            }
        }
    }
}

} // namespace

LineDivision::Appender::Appender(QTextCursor &cursor)
    : m_cursor(cursor)
{ }

void LineDivision::Appender::insert(QStringView text)
{
    if (!text.isEmpty())
        m_cursor.insertText(text.toString());
}

void LineDivision::Appender::append(QStringView text)
{
    // Text from start on is not yet inserted; text from at on is not yet counted in m_lineLength.
    // Short lines thus gather into one insertion, and m_lineLength carries a line on into the next
    // call.
    qsizetype start = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype lineBreak = text.indexOf(u'\n', at);
        const qsizetype lineEnd = lineBreak < 0 ? text.size() : lineBreak;
        while (m_lineLength + (lineEnd - at) > pieceLength) {
            // Only the room left in the current piece is offered: with 900 characters already
            // there, 100 more may go in. The view stops at the line's end so that no cut falls
            // beyond it, and a piece already overfull offers 0.
            const qsizetype cut
                = pieceEnd(text.first(lineEnd), at, qMax<qsizetype>(0, pieceLength - m_lineLength));
            if (cut >= lineEnd)
                break;
            insert(text.sliced(start, cut - start));
            m_cursor.insertBlock(m_cursor.blockFormat(), DivisionMark::format());
            start = at = cut;
            m_lineLength = 0;
        }
        m_lineLength += lineEnd - at;
        if (lineBreak < 0)
            break;
        // The LF stays in the pending text, and insertText turns it into an ordinary, unmarked
        // block break.
        m_lineLength = 0;
        at = lineBreak + 1;
    }
    insert(text.sliced(start));
}

qsizetype LineDivision::pieceEnd(QStringView text, qsizetype from, qsizetype length)
{
    const qsizetype limit = from + length;
    if (limit >= text.size())
        return text.size();
    // With from 0 and length 1000, the places 1000 down to 751 are tried, and the blank stays at
    // the end of the piece.
    for (qsizetype at = limit; at > from + length * 3 / 4; --at) {
        if (text[at - 1].isSpace() && canEndBefore(text, at))
            return at;
    }
    for (qsizetype at = limit; at > from; --at) {
        if (canEndBefore(text, at))
            return at;
    }
    // Not one place within the length will do, as in a very long combining sequence, so the piece
    // runs on past length to the next one, at the latest the end of the text.
    qsizetype at = limit;
    while (!canEndBefore(text, at))
        ++at;
    return at;
}

bool LineDivision::needsTidying(const QTextDocument &document, int from, int to)
{
    // Starts one block early, as an edit may have made the changed block short enough to join the
    // one before. The conditions here must match those in tidy.
    QTextBlock block = document.findBlock(from);
    if (block.previous().isValid())
        block = block.previous();
    for (; block.isValid(); block = block.next()) {
        if (block.length() - 1 > longestPiece)
            return true;
        const QTextBlock next = block.next();
        if (next.isValid() && joins(block, next) && DivisionMark::isDivisionBefore(next))
            return true;
        // Tested after the checks, so the first block starting past to is still compared with its
        // successor.
        if (block.position() > to)
            break;
    }
    return false;
}

void LineDivision::tidy(QTextCursor &cursor, int from, int to)
{
    QTextDocument *document = cursor.document();
    // Moves with the edits made here.
    QTextCursor end(document);
    // The last valid cursor position is one less than characterCount, which includes the final
    // separator.
    end.setPosition(qBound(0, to, document->characterCount() - 1));
    QTextBlock block = document->findBlock(from);
    if (block.previous().isValid())
        block = block.previous();
    while (block.isValid()) {
        // Edits below happen after this position, so it still finds the block once the block
        // handles are out of date.
        const int at = block.position();
        if (block.length() - 1 > longestPiece) {
            // The new pieces are not joined again at once: 1600 characters without blanks become
            // 1000 and 600, together more than pieceLength.
            divide(cursor, block);
            block = document->findBlock(at);
        }
        const QTextBlock next = block.next();
        if (next.isValid() && joins(block, next) && DivisionMark::isDivisionBefore(next)) {
            removeBreakBefore(cursor, next);
            block = document->findBlock(at);
            // The merged block is looked at again, as it may fit with the next piece too or, after
            // taking in an empty one, still be too long.
            continue;
        }
        if (at > end.position())
            break;
        block = next;
    }
}

int LineDivision::lineStart(const QTextDocument &document, int position)
{
    QTextBlock block = document.findBlock(position);
    while (DivisionMark::isDivisionBefore(block))
        block = block.previous();
    return block.position();
}

int LineDivision::lineEnd(const QTextDocument &document, int position)
{
    QTextBlock block = document.findBlock(position);
    // Past the last block next() is invalid and counts as no division, which ends the walk.
    while (DivisionMark::isDivisionBefore(block.next()))
        block = block.next();
    return block.position() + block.length() - 1;
}

int LineDivision::nextWord(const QTextDocument &document, int position)
{
    return wordMove(document, position, true);
}

int LineDivision::previousWord(const QTextDocument &document, int position)
{
    return wordMove(document, position, false);
}

// The characters on both sides decide it; a few suffice for every kind of boundary.
bool LineDivision::breaksAt(const QTextBlock &block, QTextBoundaryFinder::BoundaryType type)
{
    constexpr int around = 16;
    const QString before = block.previous().text().right(around);
    QTextBoundaryFinder finder(type, before + block.text().left(around));
    // The division lies at the size of before, which is less than around when the previous piece
    // is short: 3 characters put it at 3.
    finder.setPosition(before.size());
    return finder.isAtBoundary();
}

qsizetype LineDivision::divisionsBetween(const QTextDocument &document, int from, int to)
{
    return DivisionIndex::of(document).between(from, to);
}

void LineDivision::joinAll(QTextDocument &document)
{
    QList<int> divisions;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (DivisionMark::isDivisionBefore(block))
            divisions.append(block.position() - 1);
    }
    QTextCursor cursor(&document);
    // Removed from the last to the first, so the positions gathered stay right: with separators at
    // 1000 and 2001, removing the first one first would move the other to 2000.
    for (auto it = divisions.crbegin(); it != divisions.crend(); ++it) {
        cursor.setPosition(*it);
        cursor.setPosition(*it + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}
