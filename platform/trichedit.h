// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPlainTextEdit>

#include <functional>
#include <memory>

class ClipboardWriter;
class TPopupMenu;
class TRichEditStrings;

// The edit area: a text control that holds the document, accepts characters up to its
// text limit by every route (typing, input methods, paste, drop), shows formatting that
// a paste brings in, and reads and writes its text through its line store.
class TRichEdit : public QPlainTextEdit
{
    Q_OBJECT
    friend class TRichEditAccessible;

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

    // Characters in the document, a line break counting as one.
    qsizetype textLength() const;
    // The document text, line breaks as LF.
    QString plainText() const;

    // Shows the document, which the line store filled, in place of the current one.
    void takeDocument(QTextDocument *document);

    // Copy and cut reach the clipboard whether chosen by key or from a menu; a cut removes
    // the selection only once the desktop has taken its text.
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void SelectAll();

    // Where copy and cut put the text: the desktop's clipboard unless a test gives another.
    void setClipboardWriter(std::unique_ptr<ClipboardWriter> writer);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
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
    void handleKey(QKeyEvent *event);
    void passKey(QKeyEvent *event);
    void stepOverDivision(const QKeyEvent *event);

    // A row that two pieces of a long line share holds the last line of the first and
    // the first line of the second; Qt's hit test and line moves know only the first.
    int positionAt(const QPointF &point) const;
    bool rowIsShared(qreal y) const;
    void placeOnSharedRow(const QMouseEvent *event, int before);
    void extendWordOverDivisions();
    bool moveAcrossSharedRow(const QKeyEvent *event);
    void extendAlongSharedRow(const QKeyEvent *event);
    void paintSharedRowBelow(const QRect &area);
    void revealSharedRow();
    void endSelectionBeforeDivision();
    bool onlyDivisionBetween(int a, int b) const;
    void moveOverDividedWord(const QKeyEvent *event, int before);
    bool deletesToLineOrWordEnd(QKeyEvent *event);
    int deletionEnd(const QKeyEvent *event) const;

    // Runs an edit the user asked for, then tidies the divisions of long lines it touched,
    // in the same undo step. Undo and redo return to tidy states and are not tidied.
    void asUserEdit(const std::function<void()> &edit);
    bool editsAlone(const QKeyEvent *event) const;
    void editAsOneStep(QKeyEvent *event);
    bool growsPastLongestPiece(qsizetype inserted) const;
    void commitAsOneStep(QInputMethodEvent *event, const QString &commit);
    void watchDocument();
    void noteChange(int position, int removed, int added);
    void tidyAfterEdit();

    // Three clicks select whole lines, not the pieces Qt would select.
    void noteDoubleClick(const QMouseEvent *event);
    bool takeTripleClick(const QMouseEvent *event);
    void startSelectingLines(bool tripleClick);
    void selectWholeLines();

    std::unique_ptr<TRichEditStrings> m_lines;
    std::unique_ptr<ClipboardWriter> m_clipboardWriter;
    TPopupMenu *m_popupMenu = nullptr;
    int m_textLimit = defaultTextLimit;
    QMetaObject::Connection m_watch;
    bool m_userEdit = false;
    bool m_tidying = false;
    int m_changeFrom = -1;
    int m_changeTo = -1;
    // Where vertical moves aim, kept while the caret stays where the last one put it.
    qreal m_verticalX = -1;
    int m_verticalXAt = -1;
    bool m_afterDoubleClick = false;
    quint64 m_doubleClickTime = 0;
    QPointF m_doubleClickPoint;
    bool m_selectingLines = false;
};
