// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "longlineedit.h"

#include <memory>

class ClipboardWriter;
class TPopupMenu;
class TRichEditStrings;

// The edit area: a text control that holds the document, accepts characters up to its
// text limit by every route (typing, input methods, paste, drop), shows formatting that
// a paste brings in, and reads and writes its text through its line store.
class TRichEdit : public LongLineEdit
{
    Q_OBJECT

public:
    static constexpr int defaultTextLimit = 65536;
    static constexpr int raisedTextLimit = 0x7FFFFFF0;

    explicit TRichEdit(QWidget *parent);
    ~TRichEdit() override;

    TRichEditStrings *Lines() const { return m_lines.get(); }

    TPopupMenu *PopupMenu() const { return m_popupMenu; }
    void setPopupMenu(TPopupMenu *menu) { m_popupMenu = menu; }

    int textLimit() const { return m_textLimit; }
    void setTextLimit(int limit) { m_textLimit = limit; }

    // Copy and cut reach the clipboard whether chosen by key or from a menu; a cut removes
    // the selection only once the desktop has taken its text.
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void SelectAll();

    // Where copy and cut put the text: the desktop's clipboard unless a test gives another.
    void setClipboardWriter(std::unique_ptr<ClipboardWriter> writer);

protected:
    void editKey(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    // Room for characters under the text limit, the selection counted as free; exact at
    // least up to wanted.
    qsizetype room(qsizetype wanted) const;
    void openContextMenu(const QPoint &globalPosition);
    bool putSelectionOnClipboard();
    void hideSelectionWithoutFocus();

    std::unique_ptr<TRichEditStrings> m_lines;
    std::unique_ptr<ClipboardWriter> m_clipboardWriter;
    TPopupMenu *m_popupMenu = nullptr;
    int m_textLimit = defaultTextLimit;
};
