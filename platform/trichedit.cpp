// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "trichedit.h"

#include "clipboardkeeper.h"
#include "clipboardtext.h"
#include "clipboardwriter.h"
#include "linedivision.h"
#include "tpopupmenu.h"
#include "tricheditstrings.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

TRichEdit::TRichEdit(QWidget *parent)
    : LongLineEdit(parent)
    , m_lines(std::make_unique<TRichEditStrings>(this))
    , m_clipboardWriter(std::make_unique<ClipboardWriter>())
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabChangesFocus(true);
    viewport()->setCursor(Qt::IBeamCursor);
    hideSelectionWithoutFocus();
}

TRichEdit::~TRichEdit()
{
    // What copy or cut put on the clipboard stays there for other programs.
    ClipboardKeeper::handOverIfOwned();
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
    aimVerticalMovesInWholeLine();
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

void TRichEdit::editKey(QKeyEvent *event)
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

// What does not fit under the text limit is left out of the commit.
void TRichEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const qsizetype replaced = event->replacementLength();
    const qsizetype fits = room(event->commitString().size() - replaced) + replaced;
    if (event->commitString().size() <= fits) {
        LongLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(ClipboardText::leftWithoutSplitting(event->commitString(), fits),
        event->replacementStart(), event->replacementLength());
    LongLineEdit::inputMethodEvent(&cut);
    event->accept();
}

void TRichEdit::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse)
        openContextMenu(event->globalPos());
    else
        openContextMenu(viewport()->mapToGlobal(QPoint(0, 0)));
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
