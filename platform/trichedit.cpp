// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "trichedit.h"

#include "clipboardkeeper.h"
#include "clipboardtext.h"
#include "tpopupmenu.h"
#include "tricheditstrings.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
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
    return document()->characterCount() - 1;
}

qsizetype TRichEdit::room() const
{
    const QTextCursor cursor = textCursor();
    const qsizetype selected = cursor.selectionEnd() - cursor.selectionStart();
    return qMax<qsizetype>(0, m_textLimit - (textLength() - selected));
}

void TRichEdit::fitWrappingTo(qsizetype longestLine)
{
    setWordWrapMode(
        longestLine > longLine ? QTextOption::WordWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TRichEdit::CopyToClipboard()
{
    copy();
}

void TRichEdit::CutToClipboard()
{
    cut();
}

void TRichEdit::PasteFromClipboard()
{
    paste();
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
        if (length > room()) {
            event->accept();
            return;
        }
    }
    if (enter && shift) {
        // Shift+Enter would put a line separator inside the paragraph; the document
        // knows one kind of line break only.
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
            event->text(), event->isAutoRepeat(), event->count());
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TRichEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const qsizetype fits = room() + event->replacementLength();
    if (event->commitString().size() <= fits) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(ClipboardText::leftWithoutSplitting(event->commitString(), fits),
        event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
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
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    cursor.beginEditBlock();
    ClipboardText::insert(cursor, *source, room());
    cursor.endEditBlock();
    setTextCursor(cursor);
    if (wordWrapMode() != QTextOption::WordWrap) {
        const QTextBlock last = document()->findBlock(cursor.position());
        for (QTextBlock b = document()->findBlock(start); b.isValid(); b = b.next()) {
            if (b.length() > longLine) {
                fitWrappingTo(b.length());
                break;
            }
            if (b == last)
                break;
        }
    }
    ensureCursorVisible();
}

QMimeData *TRichEdit::createMimeDataFromSelection() const
{
    return ClipboardText::mimeDataFor(textCursor());
}
