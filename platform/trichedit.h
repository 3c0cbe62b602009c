// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "longlineedit.h"

#include <memory>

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

    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void SelectAll();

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
    void hideSelectionWithoutFocus();

    std::unique_ptr<TRichEditStrings> m_lines;
    TPopupMenu *m_popupMenu = nullptr;
    int m_textLimit = defaultTextLimit;
};
