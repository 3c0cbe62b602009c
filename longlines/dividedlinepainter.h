// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QList>
#include <QRectF>
#include <QTextBlock>

class QPainter;

// Finishes a paint of divided lines, done piece by piece, to what Qt paints for each line as
// one paragraph with a selection in it. Qt fills the whole selection first and then draws
// the text over it; each piece fills its own part and clips its selected text to it, so the
// glyphs either side of a division on a shared row would lose what reaches over it. And
// where a selection lies on a row it paints, Qt clips the paragraph's text to the
// paragraph, cutting what reaches left of a row (the tail of a j) at the margin, which a
// piece without a selection of its own would draw. A piece that ends where its row ends holds
// the row's trailing blanks, which Qt's paragraph, wrapping there, leaves out of the row's
// selection.
class DividedLinePainter
{
public:
    struct Look
    {
        QBrush background; // what the viewport is filled with
        qreal margin = 0; // the document's margin
        int cursorWidth = 1;
    };

    // area: the part of the viewport the paint is for.
    DividedLinePainter(QPainter &painter, const QAbstractTextDocumentLayout::PaintContext &context,
        const Look &look, const QRectF &area);
    ~DividedLinePainter();
    DividedLinePainter(const DividedLinePainter &) = delete;
    DividedLinePainter &operator=(const DividedLinePainter &) = delete;

    // Each block painted, top to bottom, with its rectangle in the viewport.
    void paint(const QTextBlock &block, const QRectF &rect);

private:
    void finishLine();
    bool selectedRowIn(const QTextBlock &block, const QRectF &rect) const;
    const QAbstractTextDocumentLayout::Selection *selectionOver(int from, int to) const;
    void paintDivision(const QTextBlock &block, const QPointF &at);
    void paintRowEnd(const QTextBlock &block, const QPointF &at);
    void drawCaret(const QTextBlock &block, const QPointF &at);

    QPainter &m_painter;
    const QAbstractTextDocumentLayout::PaintContext &m_context;
    Look m_look;
    QRectF m_area;
    QTextBlock m_previous;
    QPointF m_previousAt;
    // The pieces of the line being painted, and whether Qt would clip its text.
    QList<QRectF> m_lineRects;
    bool m_lineClipped = false;
};
