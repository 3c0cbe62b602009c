// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "trichedit.h"

#include "clipboardkeeper.h"
#include "clipboardtext.h"
#include "clipboardwriter.h"
#include "documenttext.h"
#include "linedivision.h"
#include "lineflowlayout.h"
#include "textoffsets.h"
#include "tpopupmenu.h"
#include "tricheditaccessible.h"
#include "tricheditstrings.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>

TRichEdit::TRichEdit(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_lines(std::make_unique<TRichEditStrings>(this))
    , m_clipboardWriter(std::make_unique<ClipboardWriter>())
{
    TRichEditAccessible::install(this);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabChangesFocus(true);
    auto *text = new QTextDocument(this);
    text->setDefaultFont(font());
    takeDocument(text);
    viewport()->setCursor(Qt::IBeamCursor);
    hideSelectionWithoutFocus();
    connect(this, &QPlainTextEdit::selectionChanged, this, &TRichEdit::endSelectionBeforeDivision);
}

TRichEdit::~TRichEdit()
{
    // What copy or cut put on the clipboard stays there for other programs.
    ClipboardKeeper::handOverIfOwned();
}

qsizetype TRichEdit::textLength() const
{
    return TextOffsets::length(*document());
}

QString TRichEdit::plainText() const
{
    return LineDivision::text(*document());
}

qsizetype TRichEdit::room(qsizetype wanted) const
{
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const int documentEnd = document()->characterCount() - 1;
    // Counting every division as a character gives too little room, never too much.
    const qsizetype least = m_textLimit - (documentEnd - (end - start));
    if (least >= wanted)
        return qMax<qsizetype>(0, least);
    const qsizetype divisionsOutside = LineDivision::divisionsBetween(*document(), 0, documentEnd)
        - LineDivision::divisionsBetween(*document(), start, end);
    return qMax<qsizetype>(0, least + divisionsOutside);
}

void TRichEdit::takeDocument(QTextDocument *document)
{
    auto *layout = qobject_cast<LineFlowLayout *>(document->documentLayout());
    if (!layout) {
        layout = new LineFlowLayout(document);
        document->setDocumentLayout(layout);
    }
    layout->setView(viewport());
    // As Qt does for the document an edit area makes itself: text is measured for the
    // device it is drawn on.
    layout->setPaintDevice(viewport());
    setDocument(document);
    watchDocument();
}

void TRichEdit::watchDocument()
{
    disconnect(m_watch);
    m_watch = connect(document(), &QTextDocument::contentsChange, this, &TRichEdit::noteChange);
}

void TRichEdit::noteChange(int position, int, int added)
{
    if (!m_userEdit || m_tidying)
        return;
    m_changeFrom = m_changeFrom < 0 ? position : qMin(m_changeFrom, position);
    m_changeTo = qMax(m_changeTo, position + added);
}

void TRichEdit::asUserEdit(const std::function<void()> &edit)
{
    if (m_userEdit) {
        edit();
        return;
    }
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

void TRichEdit::tidyAfterEdit()
{
    if (m_changeFrom < 0)
        return;
    QTextDocument *const text = document();
    const int to = qMin(m_changeTo, text->characterCount() - 1);
    const int from = qMin(m_changeFrom, to);
    m_changeFrom = m_changeTo = -1;
    if (!LineDivision::needsTidying(*text, from, to))
        return;
    m_tidying = true;
    QTextCursor cursor(text);
    cursor.joinPreviousEditBlock();
    LineDivision::tidy(cursor, from, to);
    cursor.endEditBlock();
    m_tidying = false;
}

void TRichEdit::setClipboardWriter(std::unique_ptr<ClipboardWriter> writer)
{
    m_clipboardWriter = std::move(writer);
}

void TRichEdit::CopyToClipboard()
{
    putSelectionOnClipboard();
}

// The text leaves the edit area only once the desktop has taken it: where the desktop
// refuses the clipboard, a cut would lose it.
void TRichEdit::CutToClipboard()
{
    QTextCursor selection = textCursor();
    if (isReadOnly() || !selection.hasSelection() || !putSelectionOnClipboard())
        return;
    asUserEdit([&selection] { selection.removeSelectedText(); });
    setTextCursor(selection);
    ensureCursorVisible();
}

bool TRichEdit::putSelectionOnClipboard()
{
    if (!textCursor().hasSelection())
        return false;
    return m_clipboardWriter->write(createMimeDataFromSelection(), window()->windowHandle());
}

void TRichEdit::PasteFromClipboard()
{
    asUserEdit([this] { paste(); });
}

void TRichEdit::SelectAll()
{
    selectAll();
}

// The selection is shown only while the edit area has the focus.
void TRichEdit::hideSelectionWithoutFocus()
{
    QPalette p = palette();
    p.setBrush(QPalette::Inactive, QPalette::Highlight, p.brush(QPalette::Active, QPalette::Base));
    p.setBrush(
        QPalette::Inactive, QPalette::HighlightedText, p.brush(QPalette::Active, QPalette::Text));
    setPalette(p);
}

// The first row of a piece may go on along the last row of the piece before, which lies
// in that piece's rectangle: whatever paints a row paints the blocks around it too.
void TRichEdit::paintEvent(QPaintEvent *event)
{
    const int row = fontMetrics().lineSpacing() + 1;
    QPaintEvent wider(event->rect().adjusted(0, -row, 0, row));
    QPlainTextEdit::paintEvent(&wider);
    paintSharedRowBelow(wider.rect());
}

// Qt stops painting at the first block that starts below the viewport; the first line of
// that block may still lie on the partly shown row above.
void TRichEdit::paintSharedRowBelow(const QRect &area)
{
    QPointF offset = contentOffset();
    const int bottom = viewport()->height();
    QTextBlock block = firstVisibleBlock();
    for (; block.isValid() && offset.y() <= bottom; block = block.next())
        offset.ry() += blockBoundingRect(block).height();
    if (!LineFlowLayout::sharesRow(block) || offset.y() + block.layout()->lineAt(0).y() > bottom)
        return;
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

int TRichEdit::positionAt(const QPointF &point) const
{
    int position = cursorForPosition(point.toPoint()).position();
    QTextBlock block = document()->findBlock(position);
    for (QTextBlock next = block.next(); LineFlowLayout::sharesRow(next); next = next.next()) {
        if (position != block.position() + block.length() - 1)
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

bool TRichEdit::rowIsShared(qreal y) const
{
    const int position = cursorForPosition(QPoint(0, qRound(y))).position();
    const QTextBlock block = document()->findBlock(position);
    const QTextLayout *layout = block.layout();
    const QTextLine line = layout->lineForTextPosition(position - block.position());
    return line.isValid() && line.lineNumber() == layout->lineCount() - 1
        && LineFlowLayout::sharesRow(block.next());
}

// Where Qt put the caret at the end of a piece for a point beyond it on a shared row, the
// caret goes to the point.
void TRichEdit::placeOnSharedRow(const QMouseEvent *event, int before)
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

void TRichEdit::mousePressEvent(QMouseEvent *event)
{
    const int before = textCursor().anchor();
    const bool tripleClick = takeTripleClick(event);
    QPlainTextEdit::mousePressEvent(event);
    placeOnSharedRow(event, before);
    startSelectingLines(tripleClick);
}

void TRichEdit::mouseMoveEvent(QMouseEvent *event)
{
    const int before = textCursor().anchor();
    QPlainTextEdit::mouseMoveEvent(event);
    placeOnSharedRow(event, before);
    if (m_selectingLines && (event->buttons() & Qt::LeftButton))
        selectWholeLines();
}

void TRichEdit::mouseReleaseEvent(QMouseEvent *event)
{
    const int before = textCursor().anchor();
    QPlainTextEdit::mouseReleaseEvent(event);
    placeOnSharedRow(event, before);
}

void TRichEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int before = textCursor().anchor();
    QPlainTextEdit::mouseDoubleClickEvent(event);
    placeOnSharedRow(event, before);
    extendWordOverDivisions();
    noteDoubleClick(event);
}

namespace {

// Whether a word runs on over the division before block.
bool wordRunsOn(const QTextBlock &block)
{
    constexpr int around = 16;
    const QString before = block.previous().text().right(around);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, before + block.text().left(around));
    words.setPosition(before.size());
    return !words.isAtBoundary();
}

} // namespace

// A word that a division cuts is selected whole, as Qt selects it in one block.
void TRichEdit::extendWordOverDivisions()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    QTextCursor start(document());
    start.setPosition(cursor.selectionStart());
    while (start.atBlockStart() && DocumentText::continuesPrevious(start.block())
        && wordRunsOn(start.block())) {
        start.movePosition(QTextCursor::PreviousCharacter);
        start.movePosition(QTextCursor::StartOfWord);
    }
    QTextCursor end(document());
    end.setPosition(cursor.selectionEnd());
    while (end.atBlockEnd() && DocumentText::continuesPrevious(end.block().next())
        && wordRunsOn(end.block().next())) {
        end.movePosition(QTextCursor::NextCharacter);
        end.movePosition(QTextCursor::EndOfWord);
    }
    const bool forward = cursor.anchor() <= cursor.position();
    cursor.setPosition(forward ? start.position() : end.position());
    cursor.setPosition(forward ? end.position() : start.position(), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// Up and Down to or from a shared row aim at the point above or below the caret.
bool TRichEdit::moveAcrossSharedRow(const QKeyEvent *event)
{
    const bool select = event->matches(QKeySequence::SelectPreviousLine)
        || event->matches(QKeySequence::SelectNextLine);
    const bool up = event->matches(QKeySequence::MoveToPreviousLine)
        || event->matches(QKeySequence::SelectPreviousLine);
    if (!up && !select && !event->matches(QKeySequence::MoveToNextLine))
        return false;
    QTextCursor cursor = textCursor();
    const QRect caret = cursorRect(cursor);
    const qreal x = m_verticalXAt == cursor.position() ? m_verticalX : caret.left();
    const qreal y = caret.center().y() + (up ? -caret.height() : caret.height());
    if (!rowIsShared(caret.center().y()) && !rowIsShared(y))
        return false;
    const QRectF text = blockBoundingGeometry(document()->firstBlock()).translated(contentOffset());
    if (up && y < text.top())
        return false;
    const int wanted = positionAt(QPointF(x, y));
    if (!up && wanted == cursor.position())
        return false;
    cursor.setPosition(wanted, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
    m_verticalX = x;
    m_verticalXAt = cursor.position();
    return true;
}

// Home and End take the caret to the ends of the row, which on a shared row lie in other
// pieces than the caret's.
void TRichEdit::extendAlongSharedRow(const QKeyEvent *event)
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

namespace {

bool insertsText(const QKeyEvent *event)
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
                && (!next.isValid() || DocumentText::continuesPrevious(next))));
}

} // namespace

void TRichEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    stepOverDivision(event);
    asUserEdit([this, event] { handleKey(event); });
    endSelectionBeforeDivision();
    revealSharedRow();
}

// Both ends of a division are one place in the text, but a selection that ends after a
// division is painted as holding a line break at the end of the piece before.
void TRichEdit::endSelectionBeforeDivision()
{
    // A key may go on over the division; it ends the selection itself once done.
    if (m_userEdit)
        return;
    QTextCursor cursor = textCursor();
    const int end = cursor.selectionEnd();
    const QTextBlock block = document()->findBlock(end);
    if (!cursor.hasSelection() || end != block.position()
        || !DocumentText::continuesPrevious(block))
        return;
    const bool forward = cursor.position() == end;
    const int other = forward ? cursor.anchor() : cursor.position();
    cursor.setPosition(forward ? other : end - 1);
    cursor.setPosition(forward ? end - 1 : other, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// Qt scrolls a caret on the first line of a piece to the piece's own top; where that line
// shares the row above, the row is one line further up.
void TRichEdit::revealSharedRow()
{
    QScrollBar *lines = verticalScrollBar();
    for (int step = 0; step < 4 && cursorRect().top() < 0 && lines->value() > 0; ++step) {
        if (!LineFlowLayout::sharesRow(textCursor().block()))
            return;
        lines->setValue(lines->value() - 1);
    }
}

void TRichEdit::handleKey(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        // By key as from the menus: one way to the clipboard.
        event->matches(QKeySequence::Copy) ? CopyToClipboard() : CutToClipboard();
        event->accept();
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if ((event->key() == Qt::Key_F10 && shift) || event->key() == Qt::Key_Menu) {
        openContextMenu(viewport()->mapToGlobal(QPoint(0, 0)));
        event->accept();
        return;
    }
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Tab moves the focus on; with no other control to take it, nothing happens.
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter || insertsText(event)) {
        const qsizetype length = enter ? 1 : event->text().size();
        if (length > room(length)) {
            event->accept();
            return;
        }
    }
    if (enter && shift) {
        // Shift+Enter would put a line separator inside the paragraph; the document
        // knows one kind of line break only.
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
            event->text(), event->isAutoRepeat(), event->count());
        passKey(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    passKey(event);
}

// Both ends of a division are one place in the text: a key that would only delete a
// division deletes the character beyond it, and a move that only crossed one goes on.
void TRichEdit::passKey(QKeyEvent *event)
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
    moveOverDividedWord(event, before);
    extendAlongSharedRow(event);
}

void TRichEdit::stepOverDivision(const QKeyEvent *event)
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return;
    const QTextBlock block = cursor.block();
    if (event->key() == Qt::Key_Backspace && cursor.atBlockStart()
        && DocumentText::continuesPrevious(block)) {
        cursor.setPosition(cursor.position() - 1);
        setTextCursor(cursor);
    } else if ((event->key() == Qt::Key_Delete || event->matches(QKeySequence::Delete))
        && cursor.atBlockEnd() && DocumentText::continuesPrevious(block.next())) {
        cursor.setPosition(cursor.position() + 1);
        setTextCursor(cursor);
    }
}

bool TRichEdit::growsPastLongestPiece(qsizetype inserted) const
{
    return textCursor().block().length() - 1 + inserted > LineDivision::longestPiece;
}

// Typing, Backspace and Delete make an undo step that is no group of edits, and that the
// tidying after them could not join: where the tidying may have work, the key is done here
// as a group.
bool TRichEdit::editsAlone(const QKeyEvent *event) const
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
    const bool joinsBefore = DocumentText::continuesPrevious(block)
        && length + block.previous().length() - 1 <= LineDivision::pieceLength + cluster;
    const bool joinsAfter = DocumentText::continuesPrevious(next)
        && length + next.length() - 1 <= LineDivision::pieceLength + cluster;
    const bool divided
        = DocumentText::continuesPrevious(block) || DocumentText::continuesPrevious(next);
    return joinsBefore || joinsAfter || (divided && length <= cluster);
}

void TRichEdit::editAsOneStep(QKeyEvent *event)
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
bool TRichEdit::deletesToLineOrWordEnd(QKeyEvent *event)
{
    const int end = deletionEnd(event);
    if (end < 0)
        return false;
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    event->accept();
    return true;
}

// -1 for other keys, and where Qt's handling is right: the word keys delete a selection
// as it is, and at the start or end of a line the line break.
int TRichEdit::deletionEnd(const QKeyEvent *event) const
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
void TRichEdit::moveOverDividedWord(const QKeyEvent *event, int before)
{
    const bool selects = event->matches(QKeySequence::SelectNextWord)
        || event->matches(QKeySequence::SelectPreviousWord);
    const bool moves = event->matches(QKeySequence::MoveToNextWord)
        || event->matches(QKeySequence::MoveToPreviousWord);
    QTextCursor cursor = textCursor();
    const int at = cursor.position();
    const QTextBlock block = cursor.block();
    const bool atDivision = (cursor.atBlockEnd() && DocumentText::continuesPrevious(block.next()))
        || (cursor.atBlockStart() && DocumentText::continuesPrevious(block));
    if (m_changeFrom >= 0 || !(selects || moves) || at == before || !atDivision)
        return;
    const int end = at > before ? LineDivision::nextWord(*document(), before)
                                : LineDivision::previousWord(*document(), before);
    cursor.setPosition(end, selects ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
}

bool TRichEdit::onlyDivisionBetween(int a, int b) const
{
    if (qAbs(a - b) != 1)
        return false;
    const QTextBlock block = document()->findBlock(qMax(a, b));
    return block.position() == qMax(a, b) && DocumentText::continuesPrevious(block);
}

void TRichEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const qsizetype replaced = event->replacementLength();
    const qsizetype fits = room(event->commitString().size() - replaced) + replaced;
    const QString commit = ClipboardText::leftWithoutSplitting(event->commitString(), fits);
    if (!commit.isEmpty() && growsPastLongestPiece(commit.size() - replaced)) {
        commitAsOneStep(event, commit);
        return;
    }
    asUserEdit([this, event, fits] {
        if (event->commitString().size() <= fits) {
            QPlainTextEdit::inputMethodEvent(event);
            return;
        }
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(ClipboardText::leftWithoutSplitting(event->commitString(), fits),
            event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&cut);
        event->accept();
    });
}

// A commit that the tidying divides is made here, so that it is undone in one step whatever
// steps Qt makes of it; the preedit is placed afterwards, in the piece the cursor is in then.
void TRichEdit::commitAsOneStep(QInputMethodEvent *event, const QString &commit)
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

void TRichEdit::noteDoubleClick(const QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_afterDoubleClick = true;
    m_doubleClickTime = event->timestamp();
    m_doubleClickPoint = event->position();
}

// A press soon after a double click and close to it, as Qt tells the third click. Any
// press ends the wait for it.
bool TRichEdit::takeTripleClick(const QMouseEvent *event)
{
    const QStyleHints *hints = QGuiApplication::styleHints();
    const bool tripleClick = event->button() == Qt::LeftButton && m_afterDoubleClick
        && event->timestamp() - m_doubleClickTime < quint64(hints->mouseDoubleClickInterval())
        && (event->position() - m_doubleClickPoint).manhattanLength() < hints->startDragDistance();
    m_afterDoubleClick = false;
    return tripleClick;
}

void TRichEdit::startSelectingLines(bool tripleClick)
{
    m_selectingLines = tripleClick && selectsOneBlock(textCursor());
    if (m_selectingLines)
        selectWholeLines();
}

// Qt selects whole blocks, each with the break after it, on and after a third click; the
// selection grows to whole lines.
void TRichEdit::selectWholeLines()
{
    QTextCursor cursor = textCursor();
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    const int start = LineDivision::lineStart(*document(), qMin(anchor, position));
    int end = qMax(anchor, position);
    const QTextBlock last = document()->findBlock(end);
    if (end == start || end != last.position() || DocumentText::continuesPrevious(last))
        end = qMin(LineDivision::lineEnd(*document(), end) + 1, document()->characterCount() - 1);
    cursor.setPosition(position < anchor ? end : start);
    cursor.setPosition(position < anchor ? start : end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void TRichEdit::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse)
        openContextMenu(event->globalPos());
    else
        openContextMenu(viewport()->mapToGlobal(QPoint(0, 0)));
}

void TRichEdit::dropEvent(QDropEvent *event)
{
    asUserEdit([this, event] { QPlainTextEdit::dropEvent(event); });
}

void TRichEdit::openContextMenu(const QPoint &globalPosition)
{
    if (!m_popupMenu || !m_popupMenu->AutoPopup)
        return;
    setFocus(Qt::PopupFocusReason);
    m_popupMenu->Popup(globalPosition);
}

bool TRichEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText() || source->hasHtml();
}

void TRichEdit::insertFromMimeData(const QMimeData *source)
{
    asUserEdit([this, source] {
        QTextCursor cursor = textCursor();
        const qsizetype wanted
            = source->text().size() + (source->hasHtml() ? source->html().size() : 0);
        const qsizetype fits = room(wanted);
        cursor.beginEditBlock();
        ClipboardText::insert(cursor, *source, fits);
        cursor.endEditBlock();
        setTextCursor(cursor);
    });
    ensureCursorVisible();
}

QMimeData *TRichEdit::createMimeDataFromSelection() const
{
    return ClipboardText::mimeDataFor(textCursor());
}
