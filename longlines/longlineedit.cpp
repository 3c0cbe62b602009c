// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "longlineedit.h"

#include "dividedlinepainter.h"
#include "divisionindex.h"
#include "divisionmark.h"
#include "linedivision.h"
#include "lineflowlayout.h"
#include "longlineeditaccessible.h"
#include "textoffsets.h"

#include <QAbstractTextDocumentLayout>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <utility>

LongLineEdit::LongLineEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    LongLineEditAccessible::install(this);
    auto *text = new QTextDocument(this);
    text->setDefaultFont(font());
    takeDocument(text);
    connect(
        this, &QPlainTextEdit::selectionChanged, this, &LongLineEdit::endSelectionBeforeDivision);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &LongLineEdit::endOnSharedRow);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &LongLineEdit::takeViewToEnd);
    // Qt asks for a paint of the whole view whenever it moves the view's top.
    connect(this, &QPlainTextEdit::updateRequest, this, &LongLineEdit::noteViewTop);
}

qsizetype LongLineEdit::textLength() const
{
    return TextOffsets::length(*document());
}

QString LongLineEdit::plainText() const
{
    return TextOffsets::text(*document(), 0, document()->characterCount() - 1);
}

void LongLineEdit::takeDocument(QTextDocument *document)
{
    // The one place a layout is made: a document is filled without one, for a layout present
    // while the text arrives lays a long line out again for every piece.
    auto *layout = document->findChild<LineFlowLayout *>(QString(), Qt::FindDirectChildrenOnly);
    if (!layout) {
        layout = new LineFlowLayout(document);
        document->setDocumentLayout(layout);
    }
    layout->setView(viewport());
    layout->setCaret([edit = QPointer<LongLineEdit>(this), document] {
        return edit && edit->document() == document ? edit->textCursor().position() : -1;
    });
    // As Qt does for the document an edit area makes itself: text is measured for the
    // device it is drawn on.
    layout->setPaintDevice(viewport());
    // Once the document has its layout (Qt reports changes only then) and before the edit
    // area and Qt's control watch it: the offsets they report to assistive technology are
    // then those of the changed text.
    DivisionIndex::of(*document);
    setDocument(document);
    watchDocument();
    LongLineEditAccessible::documentTaken(this);
}

void LongLineEdit::watchDocument()
{
    disconnect(m_watch);
    m_watch = connect(document(), &QTextDocument::contentsChange, this, &LongLineEdit::noteChange);
}

void LongLineEdit::noteChange(int position, int, int added)
{
    keepViewPastLineEnd();
    if (!m_userEdit || m_tidying)
        return;
    m_changeFrom = m_changeFrom < 0 ? position : qMin(m_changeFrom, position);
    m_changeTo = qMax(m_changeTo, position + added);
}

// A change that removes the rows the view starts on, up to the text's end, leaves Qt's own
// edit with a top line past the end of its top block where the document still has that block
// (Qt keeps the block's number): Qt measures its next scroll from that block's top plus the
// part of a pixel its scrolling carried. Here the piece the view started in is gone, and Qt
// would scroll from nothing and drop that part. Before Qt lays the change out, the view's top
// is set where Qt's own edit measures from, through a sideways step of Qt's scrolling, which
// keeps that part of a pixel (the paint after the change covers the step): in the document's
// first line past the end of the first block (the document's margin lies above that block's
// top), in a later line at the top of its first piece, from which the view is taken to the
// last page once the change is laid out, as Qt's own edit takes a top line past the end.
void LongLineEdit::keepViewPastLineEnd()
{
    QScrollBar *lines = verticalScrollBar();
    const int line = lines->value();
    if (line < 2 || firstVisibleBlock().isValid()
        || document()->findBlockByLineNumber(line - 1).isValid())
        return;
    const QTextBlock first = DivisionIndex::of(*document()).firstBlockOfLine(m_viewLine);
    if (!first.isValid())
        return;
    // Qt counts a line past the end from an invalid block's line number, -1. The scroll bar
    // says nothing meanwhile: Qt 6.8 and later move it without holding its signals back and
    // would scroll again at each move.
    const QSignalBlocker quiet(lines);
    lines->setValue(m_viewLine == 0 ? line - 1 : first.firstLineNumber());
    m_viewToEnd = m_viewLine > 0;
    scrollContentsBy(1, 0);
}

void LongLineEdit::takeViewToEnd()
{
    if (!std::exchange(m_viewToEnd, false))
        return;
    QScrollBar *lines = verticalScrollBar();
    lines->setValue(lines->maximum());
}

void LongLineEdit::noteViewTop(const QRect &area)
{
    if (area != viewport()->rect())
        return;
    const QTextBlock top = firstVisibleBlock();
    if (top.isValid())
        m_viewLine = DivisionIndex::of(*document()).lineOf(top);
}

void LongLineEdit::asUserEdit(const std::function<void()> &edit)
{
    if (m_userEdit) {
        edit();
        return;
    }
    LongLineEditAccessible::aboutToEdit(this);
    m_userEdit = true;
    m_changeFrom = m_changeTo = -1;
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset { m_userEdit };
    edit();
    m_userEdit = false;
    tidyAfterEdit();
}

void LongLineEdit::tidyAfterEdit()
{
    if (m_changeFrom < 0)
        return;
    QTextDocument *const text = document();
    const int to = qMin(m_changeTo, text->characterCount() - 1);
    const int from = qMin(m_changeFrom, to);
    m_changeFrom = m_changeTo = -1;
    if (!LineDivision::needsTidying(*text, from, to))
        return;
    QTextCursor cursor(text);
    cursor.joinPreviousEditBlock();
    // However the tidying ends (it may run out of memory), its undo step is closed and the
    // next edit is tidied again.
    struct Closing
    {
        QTextCursor &cursor;
        bool &tidying;
        ~Closing()
        {
            cursor.endEditBlock();
            tidying = false;
        }
    } closing { cursor, m_tidying };
    m_tidying = true;
    tidyDivisions(cursor, from, to);
}

void LongLineEdit::tidyDivisions(QTextCursor &cursor, int from, int to)
{
    LineDivision::tidy(cursor, from, to);
}

// The first row of a piece may go on along the last row of the piece before, which lies
// in that piece's rectangle: whatever paints a row paints the blocks around it too.
void LongLineEdit::paintEvent(QPaintEvent *event)
{
    const int row = fontMetrics().lineSpacing() + 1;
    QPaintEvent wider(event->rect().adjusted(0, -row, 0, row));
    // What is shown is laid out as the whole line would be, however far that reaches back.
    auto *layout = qobject_cast<LineFlowLayout *>(document()->documentLayout());
    if (layout)
        layout->setWholeLines(true);
    const auto partial = qScopeGuard([layout] {
        if (layout)
            layout->setWholeLines(false);
    });
    QPlainTextEdit::paintEvent(&wider);
    paintSharedRows(wider.rect());
    finishDividedLines(wider.rect(), event->rect());
}

// Qt paints from the first block the view's top line is in, and stops at the first block
// that starts below the viewport; the row a block shares with the block before may still
// lie in the viewport above the first, and below the last.
void LongLineEdit::paintSharedRows(const QRect &area)
{
    const int bottom = viewport()->height();
    forEachPaintedBlock([&](const QTextBlock &block, const QPointF &offset, Reach reach) {
        if (reach == Reach::Above
            || (reach == Reach::Below && offset.y() + block.layout()->lineAt(0).y() <= bottom))
            paintBlock(block, offset, area);
    });
}

// Each block with the offset it is painted at, in order; the one below the view only where
// it goes on along the row cut off at the bottom (laid out first where it was not).
void LongLineEdit::forEachPaintedBlock(const PaintedBlock &visit) const
{
    QPointF offset = contentOffset();
    QTextBlock block = firstVisibleBlock();
    const QTextBlock above = sharedRowAbove(block, offset);
    if (above.isValid())
        visit(above, offset - QPointF(0, blockBoundingRect(above).height()), Reach::Above);
    const int bottom = viewport()->height();
    for (; block.isValid() && offset.y() <= bottom; block = block.next()) {
        visit(block, offset, Reach::Painted);
        offset.ry() += blockBoundingRect(block).height();
    }
    if (laidOutSharingRow(block))
        visit(block, offset, Reach::Below);
}

// The block before first where the row they share reaches into the viewport; offset: where
// first is painted.
QTextBlock LongLineEdit::sharedRowAbove(const QTextBlock &first, const QPointF &offset) const
{
    if (!LineFlowLayout::sharesRow(first) || !first.previous().isValid())
        return {};
    const QTextLine row = first.layout()->lineAt(0);
    return offset.y() + row.y() + row.height() > 0 ? first.previous() : QTextBlock();
}

void LongLineEdit::paintBlock(const QTextBlock &block, const QPointF &offset, const QRect &area)
{
    QPainter painter(viewport());
    painter.setClipRect(area);
    const QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    painter.setPen(context.palette.text().color());
    QList<QTextLayout::FormatRange> selections;
    for (const auto &range : context.selections) {
        const int start = range.cursor.selectionStart() - block.position();
        const int end = range.cursor.selectionEnd() - block.position();
        if (start < block.length() && end > 0 && end > start) {
            QTextLayout::FormatRange selected;
            selected.start = start;
            selected.length = end - start;
            selected.format = range.format;
            selections.append(selected);
        }
    }
    block.layout()->draw(&painter, offset, selections, area);
    const int caret = context.cursorPosition - block.position();
    if (caret >= 0 && caret < block.length())
        block.layout()->drawCursor(&painter, offset, caret, cursorWidth());
}

// Where Qt, painting a divided line as one paragraph, would paint it otherwise than its
// pieces painted one by one (see DividedLinePainter); asked: the paint asked for.
void LongLineEdit::finishDividedLines(const QRect &area, const QRect &asked)
{
    const QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    if (context.selections.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setClipRect(area);
    const DividedLinePainter::Look look { viewport()->palette().brush(viewport()->backgroundRole()),
        document()->documentMargin(), cursorWidth() };
    DividedLinePainter lines(painter, context, look, asked);
    forEachPaintedBlock([&](const QTextBlock &block, const QPointF &offset, Reach) {
        lines.paint(block, blockBoundingRect(block).translated(offset));
    });
}

int LongLineEdit::positionAt(const QPointF &point) const
{
    int position = cursorForPosition(point.toPoint()).position();
    QTextBlock block = document()->findBlock(position);
    // Qt's hit test here takes whole pixels; its cursor aims at the part of a pixel too.
    const QPointF inBlock
        = point - blockBoundingGeometry(block).translated(contentOffset()).topLeft();
    const QTextLayout *layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (inBlock.y() >= line.y() && inBlock.y() < line.y() + line.height()) {
            position = block.position() + line.xToCursor(inBlock.x());
            break;
        }
    }
    for (QTextBlock next = block.next(); next.isValid(); next = next.next()) {
        if (position != block.position() + block.length() - 1 || !laidOutSharingRow(next))
            break;
        const QPointF origin = blockBoundingGeometry(next).translated(contentOffset()).topLeft();
        const QTextLine first = next.layout()->lineAt(0);
        const QPointF inLayout = point - origin;
        if (inLayout.y() < first.y() || inLayout.y() >= first.y() + first.height()
            || inLayout.x() < first.x())
            break;
        position = next.position() + first.xToCursor(inLayout.x());
        block = next;
    }
    return position;
}

bool LongLineEdit::rowIsShared(qreal y) const
{
    const int position = cursorForPosition(QPoint(0, qRound(y))).position();
    const QTextBlock block = document()->findBlock(position);
    const QTextLayout *layout = block.layout();
    const QTextLine line = layout->lineForTextPosition(position - block.position());
    return line.isValid() && line.lineNumber() == layout->lineCount() - 1
        && laidOutSharingRow(block.next());
}

// Whether block goes on along the row before, laid out first: a key may come before the
// paint that would lay out a block just come into view.
bool LongLineEdit::laidOutSharingRow(const QTextBlock &block) const
{
    if (!block.isValid())
        return false;
    blockBoundingRect(block);
    return LineFlowLayout::sharesRow(block);
}

// Where Qt put the caret at the end of a piece for a point beyond it on a shared row, the
// caret goes to the point.
void LongLineEdit::placeOnSharedRow(const QMouseEvent *event, int before)
{
    if (!(event->buttons() & Qt::LeftButton) && event->button() != Qt::LeftButton)
        return;
    QTextCursor cursor = textCursor();
    const int wanted = positionAt(event->position());
    if (cursor.position() == wanted
        || cursor.position() != cursorForPosition(event->position().toPoint()).position())
        return;
    const bool extends = event->type() == QEvent::MouseMove
        || (event->modifiers() & Qt::ShiftModifier) || cursor.anchor() == before;
    cursor.setPosition(wanted,
        extends && cursor.hasSelection() ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    if (event->type() == QEvent::MouseButtonDblClick)
        cursor.select(QTextCursor::WordUnderCursor);
    setTextCursor(cursor);
}

void LongLineEdit::mousePressEvent(QMouseEvent *event)
{
    const int linesBefore = verticalScrollBar()->value();
    const int before = textCursor().anchor();
    const bool tripleClick = takeTripleClick(event);
    QPlainTextEdit::mousePressEvent(event);
    placeOnSharedRow(event, before);
    startSelectingLines(tripleClick);
    followCaret(linesBefore, false);
}

void LongLineEdit::mouseMoveEvent(QMouseEvent *event)
{
    const int before = textCursor().anchor();
    QPlainTextEdit::mouseMoveEvent(event);
    placeOnSharedRow(event, before);
    if (m_selectingLines && (event->buttons() & Qt::LeftButton))
        selectWholeLines();
}

void LongLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    const int linesBefore = verticalScrollBar()->value();
    const int before = textCursor().anchor();
    QPlainTextEdit::mouseReleaseEvent(event);
    placeOnSharedRow(event, before);
    followCaret(linesBefore, false);
}

void LongLineEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int linesBefore = verticalScrollBar()->value();
    const int before = textCursor().anchor();
    QPlainTextEdit::mouseDoubleClickEvent(event);
    placeOnSharedRow(event, before);
    extendWordOverDivisions();
    noteDoubleClick(event);
    followCaret(linesBefore, false);
}

// A word that a division cuts is selected whole, as Qt selects it in one block.
void LongLineEdit::extendWordOverDivisions()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    QTextCursor start(document());
    start.setPosition(cursor.selectionStart());
    while (start.atBlockStart() && DivisionMark::isDivisionBefore(start.block())
        && !LineDivision::breaksAt(start.block(), QTextBoundaryFinder::Word)) {
        start.movePosition(QTextCursor::PreviousCharacter);
        start.movePosition(QTextCursor::StartOfWord);
    }
    QTextCursor end(document());
    end.setPosition(cursor.selectionEnd());
    while (end.atBlockEnd() && DivisionMark::isDivisionBefore(end.block().next())
        && !LineDivision::breaksAt(end.block().next(), QTextBoundaryFinder::Word)) {
        end.movePosition(QTextCursor::NextCharacter);
        end.movePosition(QTextCursor::EndOfWord);
    }
    const bool forward = cursor.anchor() <= cursor.position();
    cursor.setPosition(forward ? start.position() : end.position());
    cursor.setPosition(forward ? end.position() : start.position(), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// Up and Down to or from a shared row aim at the point above or below the caret. Within a
// run of vertical moves they aim at the x the caret had where the run began, as Qt's cursor
// keeps it; once a move of the run was made here, the rest are too, as the cursor keeps that
// x in whole pixels only.
bool LongLineEdit::moveAcrossSharedRow(const QKeyEvent *event)
{
    const bool select = event->matches(QKeySequence::SelectPreviousLine)
        || event->matches(QKeySequence::SelectNextLine);
    const bool up = event->matches(QKeySequence::MoveToPreviousLine)
        || event->matches(QKeySequence::SelectPreviousLine);
    if (!up && !select && !event->matches(QKeySequence::MoveToNextLine))
        return false;
    QTextCursor cursor = textCursor();
    const bool inRun
        = m_verticalXAt == cursor.position() && cursor.verticalMovementX() == int(m_verticalX);
    if (!inRun) {
        m_verticalX = caretX(cursor);
        m_verticalRunHere = false;
    }
    m_verticalXAt = -1;
    const QRect caret = cursorRect(cursor);
    const qreal y = caret.center().y() + (up ? -caret.height() : caret.height());
    if (!m_verticalRunHere && !rowIsShared(caret.center().y()) && !rowIsShared(y))
        return false;
    const QRectF text = blockBoundingGeometry(document()->firstBlock()).translated(contentOffset());
    const QTextBlock block = cursor.block();
    const bool lastRow = !block.next().isValid()
        && block.layout()->lineForTextPosition(cursor.positionInBlock()).lineNumber()
            == block.layout()->lineCount() - 1;
    if ((up && y < text.top()) || (!up && lastRow))
        return false;
    const int wanted = positionAt(QPointF(m_verticalX, y));
    if (!up && wanted == cursor.position())
        return false;
    cursor.setPosition(wanted, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    cursor.setVerticalMovementX(int(m_verticalX));
    setTextCursor(cursor);
    ensureCursorVisible();
    m_verticalRunHere = true;
    m_verticalXAt = cursor.position();
    return true;
}

// Where Qt's cursor puts the x its vertical moves aim at, in the viewport.
qreal LongLineEdit::caretX(const QTextCursor &cursor) const
{
    const QTextBlock block = cursor.block();
    const int at = cursor.positionInBlock();
    const QTextLine line = block.layout()->lineForTextPosition(at);
    if (!line.isValid())
        return cursorRect(cursor).left();
    return line.cursorToX(at) + blockBoundingGeometry(block).x() + contentOffset().x();
}

// After a vertical move Qt made, the run goes on from where it put the caret.
void LongLineEdit::noteVerticalMove(const QKeyEvent *event)
{
    if (isRowMove(event))
        m_verticalXAt = textCursor().position();
}

// Home and End take the caret to the ends of the row, which on a shared row lie in other
// pieces than the caret's.
void LongLineEdit::extendAlongSharedRow(const QKeyEvent *event)
{
    const bool select = event->matches(QKeySequence::SelectStartOfLine)
        || event->matches(QKeySequence::SelectEndOfLine);
    const bool home = event->matches(QKeySequence::MoveToStartOfLine)
        || event->matches(QKeySequence::SelectStartOfLine);
    if (!home && !select && !event->matches(QKeySequence::MoveToEndOfLine))
        return;
    const auto mode = select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    QTextCursor cursor = textCursor();
    const int start = cursor.position();
    for (;;) {
        const QTextBlock block = cursor.block();
        if (home && cursor.position() == block.position() && LineFlowLayout::sharesRow(block)) {
            cursor.setPosition(block.position() - 1, mode);
            cursor.movePosition(QTextCursor::StartOfLine, mode);
        } else if (!home && cursor.atBlockEnd() && LineFlowLayout::sharesRow(block.next())) {
            cursor.setPosition(block.position() + block.length(), mode);
            cursor.movePosition(QTextCursor::EndOfLine, mode);
        } else {
            break;
        }
    }
    if (cursor.position() != start)
        setTextCursor(cursor);
}

bool LongLineEdit::insertsText(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier))
        return false;
    const QChar first = text.front();
    return first.isPrint() || first.category() == QChar::Other_Format || first.isSurrogate();
}

namespace {

// What Qt selects on a third click: a block and the break after it, which is no break if it
// is a division or the end of the document.
bool selectsOneBlock(const QTextCursor &cursor)
{
    const QTextBlock block = cursor.document()->findBlock(cursor.anchor());
    const int end = block.position() + block.length() - 1;
    const QTextBlock next = block.next();
    return cursor.anchor() == block.position()
        && (cursor.position() == end + 1
            || (cursor.position() == end
                && (!next.isValid() || DivisionMark::isDivisionBefore(next))));
}

} // namespace

void LongLineEdit::keyPressEvent(QKeyEvent *event)
{
    const int linesBefore = verticalScrollBar()->value();
    const int caretBefore = textCursor().position();
    const int revisionBefore = document()->revision();
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        QPlainTextEdit::keyPressEvent(event);
    } else {
        stepOverDivision(event);
        asUserEdit([this, event] { editKey(event); });
        endSelectionBeforeDivision();
    }
    // Qt shows the caret after a key that moved it or edited, but not after Select All.
    const bool shown
        = (textCursor().position() != caretBefore || document()->revision() != revisionBefore)
        && !event->matches(QKeySequence::SelectAll);
    if (textCursor().position() != caretBefore && !isVerticalMove(event))
        aimVerticalMovesInWholeLine();
    followCaret(linesBefore, shown);
}

// Both ends of a division are one place in the text, but a selection that ends after a
// division is painted as holding a line break at the end of the piece before.
void LongLineEdit::endSelectionBeforeDivision()
{
    // A key may go on over the division; it ends the selection itself once done.
    if (m_userEdit)
        return;
    QTextCursor cursor = textCursor();
    const int end = cursor.selectionEnd();
    const QTextBlock block = document()->findBlock(end);
    if (!cursor.hasSelection() || end != block.position() || !DivisionMark::isDivisionBefore(block))
        return;
    const bool forward = cursor.position() == end;
    const int other = forward ? cursor.anchor() : cursor.position();
    cursor.setPosition(forward ? other : end - 1);
    cursor.setPosition(forward ? end - 1 : other, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// Qt scrolls the caret into view block by block; its own edit holds a divided line as one
// block, and so counts the line's rows from the line's start.
void LongLineEdit::followCaret(int linesBefore, bool shown)
{
    revealSharedRow();
    // Where Qt showed the caret, it may have judged it in sight from pieces not yet laid out
    // as they now flow. A click leaves a caret on the row cut off at the bottom.
    const QRect caret = cursorRect();
    const bool below = shown && caret.bottom() >= viewport()->height();
    // At the end the view shows the last page, as when a shorter document left no room below.
    const QScrollBar *lines = verticalScrollBar();
    if (!below
        && (lines->value() == linesBefore || lines->value() == lines->maximum()
            || caret.center().y() < viewport()->height() / 2))
        return;
    putCaretOnBottomRow(linesBefore);
}

// Qt's scrolling ends where the last page starts, on the first line that fits above the
// end. It takes the first line of a piece on the row of the piece before for a line of its
// own: where that row fits, its own edit starts the last page with that row; where it does
// not, with the row after, which it scrolls to as a line below the row (as its rows start
// at the part of a pixel where the line before ends).
void LongLineEdit::endOnSharedRow(int, int last)
{
    const QTextBlock block = document()->findBlockByLineNumber(last);
    if (last <= 0 || !block.isValid() || block.firstLineNumber() != last
        || !LineFlowLayout::sharesRow(block))
        return;
    qreal below = 0;
    for (QTextBlock rest = block; rest.isValid(); rest = rest.next())
        below += blockBoundingRect(rest).height();
    const qreal room = viewport()->height() - document()->documentMargin() - 1;
    if (below - block.layout()->lineAt(0).y() <= room)
        verticalScrollBar()->setMaximum(last - 1);
    else if (block.layout()->lineCount() > 1)
        verticalScrollBar()->setMaximum(last + 1);
}

// Qt scrolls a caret on the first line of a piece to the piece's own top; where that line
// shares the row above, the row is one line further up.
void LongLineEdit::revealSharedRow()
{
    QScrollBar *lines = verticalScrollBar();
    for (int step = 0; step < 4 && cursorRect().top() < 0 && lines->value() > 0; ++step) {
        if (!LineFlowLayout::sharesRow(textCursor().block()))
            return;
        lines->setValue(lines->value() - 1);
    }
}

// A caret scrolled into view from below ends on the bottom row, the view starting at the
// highest row from which the caret's row still fits. Qt counts the document's top margin
// in the first line of the document, and takes the first line of a piece that shares the
// row above for a row of its own: in a divided line it would start the view a row low.
void LongLineEdit::putCaretOnBottomRow(int linesBefore)
{
    const QTextCursor cursor = textCursor();
    const QTextBlock caretBlock = cursor.block();
    blockBoundingRect(caretBlock);
    const QTextLine caretLine = caretBlock.layout()->lineForTextPosition(cursor.positionInBlock());
    if (!caretLine.isValid())
        return;
    const qreal bottom = caretLine.naturalTextRect().bottom();
    const qreal height = viewport()->height();
    const DivisionIndex &divisions = DivisionIndex::of(*document());
    QTextBlock top;
    int topLine = -1;
    qreal above = 0;
    bool fits = true;
    for (QTextBlock block = caretBlock; fits && block.isValid(); block = block.previous()) {
        if (block != caretBlock)
            above += blockBoundingRect(block).height();
        const bool firstLine = block.blockNumber() == divisions.between(0, block.position());
        const qreal margin = firstLine ? document()->documentMargin() : 0;
        const QTextLayout *layout = block.layout();
        const int last = block == caretBlock ? caretLine.lineNumber() : layout->lineCount() - 1;
        for (int i = last; fits && i >= 0; --i) {
            if (i == 0 && LineFlowLayout::sharesRow(block))
                break;
            fits = bottom + above - layout->lineAt(i).naturalTextRect().top() + margin <= height;
            if (fits) {
                top = block;
                topLine = i;
            }
        }
    }
    // One scroll from where the view was, as Qt's: the part of a pixel a scroll leaves over
    // is kept for the next, and decides where the rows are drawn.
    const int wanted = top.firstLineNumber() + topLine;
    if (topLine >= 0 && wanted != verticalScrollBar()->value()) {
        verticalScrollBar()->setValue(linesBefore);
        verticalScrollBar()->setValue(wanted);
    }
}

void LongLineEdit::passKey(QKeyEvent *event)
{
    if (deletesToLineOrWordEnd(event))
        return;
    if (editsAlone(event)) {
        editAsOneStep(event);
        return;
    }
    if (moveAcrossSharedRow(event))
        return;
    const int before = textCursor().position();
    QPlainTextEdit::keyPressEvent(event);
    if (m_changeFrom < 0 && onlyDivisionBetween(before, textCursor().position()))
        QPlainTextEdit::keyPressEvent(event);
    noteVerticalMove(event);
    moveOverDividedWord(event, before);
    extendAlongSharedRow(event);
}

// Qt's cursor takes the x its vertical moves aim at from the rows its piece had as it
// moved there; a jump may land in a piece laid out as the whole line flows only after.
void LongLineEdit::aimVerticalMovesInWholeLine()
{
    QTextCursor cursor = textCursor();
    // A cursor after an edit measures its x at its next vertical move.
    if (cursor.verticalMovementX() < 0)
        return;
    const QTextBlock block = cursor.block();
    blockBoundingRect(block);
    const QTextLine line = block.layout()->lineForTextPosition(cursor.positionInBlock());
    const int x = line.isValid() ? int(line.cursorToX(cursor.positionInBlock())) : -1;
    if (x < 0 || x == cursor.verticalMovementX())
        return;
    cursor.setVerticalMovementX(x);
    setTextCursor(cursor);
}

void LongLineEdit::placeTextCursor(const QTextCursor &cursor)
{
    const int linesBefore = verticalScrollBar()->value();
    setTextCursor(cursor);
    aimVerticalMovesInWholeLine();
    // Qt's edit scrolls to the cursor it is given, moved or not.
    followCaret(linesBefore, true);
}

bool LongLineEdit::isRowMove(const QKeyEvent *event)
{
    return event->matches(QKeySequence::MoveToPreviousLine)
        || event->matches(QKeySequence::MoveToNextLine)
        || event->matches(QKeySequence::SelectPreviousLine)
        || event->matches(QKeySequence::SelectNextLine);
}

bool LongLineEdit::isVerticalMove(const QKeyEvent *event)
{
    return isRowMove(event) || event->matches(QKeySequence::MoveToPreviousPage)
        || event->matches(QKeySequence::MoveToNextPage)
        || event->matches(QKeySequence::SelectPreviousPage)
        || event->matches(QKeySequence::SelectNextPage);
}

void LongLineEdit::stepOverDivision(const QKeyEvent *event)
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return;
    const QTextBlock block = cursor.block();
    if (event->key() == Qt::Key_Backspace && cursor.atBlockStart()
        && DivisionMark::isDivisionBefore(block)) {
        cursor.setPosition(cursor.position() - 1);
        setTextCursor(cursor);
    } else if ((event->key() == Qt::Key_Delete || event->matches(QKeySequence::Delete))
        && cursor.atBlockEnd() && DivisionMark::isDivisionBefore(block.next())) {
        cursor.setPosition(cursor.position() + 1);
        setTextCursor(cursor);
    }
}

bool LongLineEdit::growsPastLongestPiece(qsizetype inserted) const
{
    return textCursor().block().length() - 1 + inserted > LineDivision::longestPiece;
}

// Typing, Backspace and Delete make an undo step that is no group of edits, and that the
// tidying after them could not join: where the tidying may have work, the key is done here
// as a group.
bool LongLineEdit::editsAlone(const QKeyEvent *event) const
{
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return false;
    if (insertsText(event))
        return growsPastLongestPiece(event->text().size());
    const bool backspace
        = event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier;
    if (!backspace && !event->matches(QKeySequence::Delete))
        return false;
    // One character, or a cluster of a few, goes: a piece may become empty or small
    // enough to join its neighbour.
    constexpr int cluster = 16;
    const QTextBlock block = cursor.block();
    const int length = block.length() - 1;
    const QTextBlock next = block.next();
    const bool joinsBefore = DivisionMark::isDivisionBefore(block)
        && length + block.previous().length() - 1 <= LineDivision::pieceLength + cluster;
    const bool joinsAfter = DivisionMark::isDivisionBefore(next)
        && length + next.length() - 1 <= LineDivision::pieceLength + cluster;
    const bool divided
        = DivisionMark::isDivisionBefore(block) || DivisionMark::isDivisionBefore(next);
    return joinsBefore || joinsAfter || (divided && length <= cluster);
}

void LongLineEdit::editAsOneStep(QKeyEvent *event)
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    if (event->key() == Qt::Key_Backspace)
        cursor.deletePreviousChar();
    else if (event->matches(QKeySequence::Delete))
        cursor.deleteChar();
    else
        cursor.insertText(event->text());
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    event->accept();
}

// Qt's keys that delete to the end of the line or of a word stop at the end of the block:
// here they stop where the line or the word ends.
bool LongLineEdit::deletesToLineOrWordEnd(QKeyEvent *event)
{
    const int end = deletionEnd(event);
    if (end < 0)
        return false;
    // Qt's own removal is undone with the caret after the text that comes back; an undo step
    // made here returns the caret to where the step began.
    QTextCursor cursor = textCursor();
    const int anchor = cursor.anchor();
    cursor.setPosition(qMin(anchor, end));
    cursor.setPosition(qMax(anchor, end), QTextCursor::KeepAnchor);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    event->accept();
    return true;
}

// -1 for other keys, and where Qt's handling is right: the word keys delete a selection
// as it is, and at the start or end of a line the line break.
int LongLineEdit::deletionEnd(const QKeyEvent *event) const
{
    const QTextCursor cursor = textCursor();
    const int at = cursor.position();
    if (event->matches(QKeySequence::DeleteEndOfLine)) {
        // At the end of the line nothing goes, as in a line that is not divided.
        const int end = LineDivision::lineEnd(*document(), at);
        return end == at && !cursor.hasSelection() ? -1 : end;
    }
    if (cursor.hasSelection())
        return -1;
    int end = at;
    if (event->matches(QKeySequence::DeleteEndOfWord))
        end = LineDivision::nextWord(*document(), at);
    else if (event->matches(QKeySequence::DeleteStartOfWord))
        end = LineDivision::previousWord(*document(), at);
    return end == at ? -1 : end;
}

// A word move that Qt ended at a division, inside a word or a run of blanks, goes on to
// where the move ends in the whole line.
void LongLineEdit::moveOverDividedWord(const QKeyEvent *event, int before)
{
    const bool selects = event->matches(QKeySequence::SelectNextWord)
        || event->matches(QKeySequence::SelectPreviousWord);
    const bool moves = event->matches(QKeySequence::MoveToNextWord)
        || event->matches(QKeySequence::MoveToPreviousWord);
    QTextCursor cursor = textCursor();
    const int at = cursor.position();
    const QTextBlock block = cursor.block();
    const bool atDivision = (cursor.atBlockEnd() && DivisionMark::isDivisionBefore(block.next()))
        || (cursor.atBlockStart() && DivisionMark::isDivisionBefore(block));
    if (m_changeFrom >= 0 || !(selects || moves) || at == before || !atDivision)
        return;
    const int end = at > before ? LineDivision::nextWord(*document(), before)
                                : LineDivision::previousWord(*document(), before);
    cursor.setPosition(end, selects ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
}

bool LongLineEdit::onlyDivisionBetween(int a, int b) const
{
    if (qAbs(a - b) != 1)
        return false;
    const QTextBlock block = document()->findBlock(qMax(a, b));
    return block.position() == qMax(a, b) && DivisionMark::isDivisionBefore(block);
}

// A commit that the tidying divides is made here, so that it is undone in one step whatever
// steps Qt makes of it; the preedit is placed afterwards, in the piece the cursor is in then.
void LongLineEdit::commitAsOneStep(QInputMethodEvent *event, const QString &commit)
{
    QTextCursor cursor = textCursor();
    cursor.block().layout()->setPreeditArea(-1, QString());
    asUserEdit([&] {
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        QTextCursor replaced = cursor;
        replaced.setPosition(cursor.position() + event->replacementStart());
        replaced.setPosition(
            replaced.position() + event->replacementLength(), QTextCursor::KeepAnchor);
        replaced.insertText(commit);
        cursor.endEditBlock();
        setTextCursor(cursor);
    });
    QInputMethodEvent preedit(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&preedit);
    ensureCursorVisible();
    event->accept();
}

void LongLineEdit::noteDoubleClick(const QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_afterDoubleClick = true;
    m_doubleClickTime = event->timestamp();
    m_doubleClickPoint = event->position();
}

// A press soon after a double click and close to it, as Qt tells the third click. Any
// press ends the wait for it.
bool LongLineEdit::takeTripleClick(const QMouseEvent *event)
{
    const QStyleHints *hints = QGuiApplication::styleHints();
    const bool tripleClick = event->button() == Qt::LeftButton && m_afterDoubleClick
        && event->timestamp() - m_doubleClickTime < quint64(hints->mouseDoubleClickInterval())
        && (event->position() - m_doubleClickPoint).manhattanLength() < hints->startDragDistance();
    m_afterDoubleClick = false;
    return tripleClick;
}

void LongLineEdit::startSelectingLines(bool tripleClick)
{
    m_selectingLines = tripleClick && selectsOneBlock(textCursor());
    if (m_selectingLines)
        selectWholeLines();
}

// Qt selects whole blocks, each with the break after it, on and after a third click; the
// selection grows to whole lines.
void LongLineEdit::selectWholeLines()
{
    QTextCursor cursor = textCursor();
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    const int start = LineDivision::lineStart(*document(), qMin(anchor, position));
    int end = qMax(anchor, position);
    const QTextBlock last = document()->findBlock(end);
    if (end == start || end != last.position() || DivisionMark::isDivisionBefore(last))
        end = qMin(LineDivision::lineEnd(*document(), end) + 1, document()->characterCount() - 1);
    cursor.setPosition(position < anchor ? end : start);
    cursor.setPosition(position < anchor ? start : end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void LongLineEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const int linesBefore = verticalScrollBar()->value();
    if (!event->commitString().isEmpty()
        && growsPastLongestPiece(event->commitString().size() - event->replacementLength()))
        commitAsOneStep(event, event->commitString());
    else
        asUserEdit([this, event] { QPlainTextEdit::inputMethodEvent(event); });
    followCaret(linesBefore, true);
}

void LongLineEdit::dropEvent(QDropEvent *event)
{
    asUserEdit([this, event] { QPlainTextEdit::dropEvent(event); });
}
