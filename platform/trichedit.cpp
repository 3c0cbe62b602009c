// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "trichedit.h"

#include "clipboardkeeper.h"
#include "clipboardtext.h"
#include "documenttext.h"
#include "linedivision.h"
#include "lineflowlayout.h"
#include "tpopupmenu.h"
#include "tricheditstrings.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTextBlock>

TRichEdit::TRichEdit(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_lines(std::make_unique<TRichEditStrings>(this))
{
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
}

TRichEdit::~TRichEdit()
{
    // What copy or cut put on the clipboard stays there for other programs.
    ClipboardKeeper::handOverIfOwned();
}

qsizetype TRichEdit::textLength() const
{
    const int end = document()->characterCount() - 1;
    return end - LineDivision::divisionsBetween(*document(), 0, end);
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

void TRichEdit::CopyToClipboard()
{
    copy();
}

void TRichEdit::CutToClipboard()
{
    asUserEdit([this] { cut(); });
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

} // namespace

void TRichEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    stepOverDivision(event);
    asUserEdit([this, event] { handleKey(event); });
}

void TRichEdit::handleKey(QKeyEvent *event)
{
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
    if (editsAlone(event)) {
        editAsOneStep(event);
        return;
    }
    const int before = textCursor().position();
    QPlainTextEdit::keyPressEvent(event);
    if (m_changeFrom < 0 && onlyDivisionBetween(before, textCursor().position()))
        QPlainTextEdit::keyPressEvent(event);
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
    } else if (event->key() == Qt::Key_Delete && cursor.atBlockEnd()
        && DocumentText::continuesPrevious(block.next())) {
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
    const bool deletes = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (!deletes || event->modifiers() != Qt::NoModifier)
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
    else if (event->key() == Qt::Key_Delete)
        cursor.deleteChar();
    else
        cursor.insertText(event->text());
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    event->accept();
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
    asUserEdit([this, event] {
        const qsizetype replaced = event->replacementLength();
        const qsizetype fits = room(event->commitString().size() - replaced) + replaced;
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
