// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dividedlinepainter.h"

#include "divisionmark.h"
#include "lineflowlayout.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

DividedLinePainter::DividedLinePainter(QPainter &painter,
    const QAbstractTextDocumentLayout::PaintContext &context, const Look &look, const QRectF &area)
    : m_painter(painter)
    , m_context(context)
    , m_look(look)
    , m_area(area)
{ }

DividedLinePainter::~DividedLinePainter()
{
    finishLine();
}

void DividedLinePainter::paint(const QTextBlock &block, const QRectF &rect)
{
    if (!DivisionMark::isDivisionBefore(block))
        finishLine();
    if (DivisionMark::isDivisionBefore(block) || DivisionMark::isDivisionBefore(block.next())) {
        m_lineRects.append(rect);
        m_lineClipped = m_lineClipped || selectedRowIn(block, rect);
    }
    if (LineFlowLayout::sharesRow(block) && m_previous.isValid() && m_previous.next() == block)
        paintDivision(block, rect.topLeft());
    const QTextBlock next = block.next();
    if (DivisionMark::isDivisionBefore(next) && next.layout()->lineCount() > 0
        && !LineFlowLayout::sharesRow(next))
        paintRowEnd(block, rect.topLeft());
    m_previous = block;
    m_previousAt = rect.topLeft();
}

// Nothing but the viewport's background is left of a clipped paragraph's rows.
void DividedLinePainter::finishLine()
{
    if (m_lineClipped) {
        for (const QRectF &rect : std::as_const(m_lineRects)) {
            const qreal right = rect.left() + m_look.margin;
            if (right > 0)
                m_painter.fillRect(QRectF(0, rect.top(), right, rect.height()), m_look.background);
        }
    }
    m_lineRects.clear();
    m_lineClipped = false;
}

// Qt clips a paragraph's text where a selection reaches a row that the paint takes in, or
// a row just above it; a selection that ends where a row starts counts for that row.
bool DividedLinePainter::selectedRowIn(const QTextBlock &block, const QRectF &rect) const
{
    const QTextLayout *layout = block.layout();
    const QPointF origin = rect.topLeft() + layout->position();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const qreal top = origin.y() + line.y();
        if (top > m_area.bottom() + 1 || top + 2 * line.height() < m_area.top())
            continue;
        const int from = block.position() + line.textStart();
        const int to = from + line.textLength() + (i == layout->lineCount() - 1 ? 1 : 0);
        // ... but not one that ends where the paragraph starts.
        const bool paragraphStart = i == 0 && !DivisionMark::isDivisionBefore(block);
        for (const auto &selection : m_context.selections) {
            const QTextCursor &cursor = selection.cursor;
            const int end = cursor.selectionEnd();
            if (cursor.hasSelection() && cursor.selectionStart() < to
                && (end > from || (end == from && !paragraphStart)))
                return true;
        }
    }
    return false;
}

// The last selection that takes in all of [from, to).
const QAbstractTextDocumentLayout::Selection *DividedLinePainter::selectionOver(
    int from, int to) const
{
    const QAbstractTextDocumentLayout::Selection *found = nullptr;
    for (const auto &selection : m_context.selections) {
        if (selection.cursor.selectionStart() <= from && selection.cursor.selectionEnd() >= to)
            found = &selection;
    }
    return found;
}

// Where a selection runs on over the division before block, whose first line shares the
// row of the piece before: the glyphs of the characters either side of the division may
// reach over it into the part of the row the other piece painted, which drew them in the
// colour of unselected text or filled its part over them. Qt fills the row and then draws
// the glyphs in order, so that is done again where the two characters stand.
void DividedLinePainter::paintDivision(const QTextBlock &block, const QPointF &at)
{
    const int division = block.position();
    const QTextBlock &before = m_previous;
    if (before.length() < 2 || block.length() < 2)
        return;
    const auto *selection = selectionOver(division - 2, division + 1);
    if (!selection)
        return;
    const QTextLine first = block.layout()->lineAt(0);
    const QTextLayout *beforeLayout = before.layout();
    const QTextLine last = beforeLayout->lineForTextPosition(before.length() - 2);
    if (first.textLength() < 1 || !last.isValid())
        return;
    const QPointF origin = at + block.layout()->position();
    const qreal from
        = m_previousAt.x() + beforeLayout->position().x() + last.cursorToX(before.length() - 2);
    const qreal to = origin.x() + first.cursorToX(1);
    const qreal top = origin.y() + first.y();
    QPainterPath characters;
    characters.addRect(QRectF(from, top, to - from, std::ceil(top + first.height()) - top));
    // The caret is drawn by inverting what is under it, after the text.
    drawCaret(before, m_previousAt);
    drawCaret(block, at);
    m_painter.save();
    m_painter.setClipPath(characters, Qt::IntersectClip);
    m_painter.fillRect(characters.boundingRect().toAlignedRect(), selection->format.background());
    m_painter.setPen(QPen(selection->format.foreground(), 0));
    before.layout()->draw(&m_painter, m_previousAt);
    block.layout()->draw(&m_painter, at);
    m_painter.restore();
    drawCaret(before, m_previousAt);
    drawCaret(block, at);
}

// A piece that ends where its row ends holds the row's trailing blanks in its last line, and
// the division after them; where a selection takes in the whole row, Qt's paragraph, which
// wraps there, fills the row only to the end of its text.
void DividedLinePainter::paintRowEnd(const QTextBlock &block, const QPointF &at)
{
    const QTextLayout *layout = block.layout();
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    const int division = block.position() + block.length() - 1;
    if (!last.isValid() || !selectionOver(block.position() + last.textStart(), division))
        return;
    const QString text = block.text();
    int end = last.textStart() + last.textLength();
    while (end > last.textStart() && text.at(end - 1).isSpace())
        --end;
    const QPointF origin = at + layout->position();
    const qreal right = origin.x() + last.cursorToX(end);
    const QRectF rowEnd(right, origin.y() + last.y(), m_area.right() + 1 - right, last.height());
    m_painter.save();
    m_painter.setClipRect(rowEnd, Qt::IntersectClip);
    m_painter.fillRect(rowEnd, m_look.background);
    m_painter.setPen(m_context.palette.text().color());
    layout->draw(&m_painter, at);
    m_painter.restore();
}

void DividedLinePainter::drawCaret(const QTextBlock &block, const QPointF &at)
{
    const int caret = m_context.cursorPosition - block.position();
    if (caret < 0 || caret >= block.length())
        return;
    m_painter.save();
    m_painter.setPen(m_context.palette.text().color());
    block.layout()->drawCursor(&m_painter, at, caret, m_look.cursorWidth);
    m_painter.restore();
}
