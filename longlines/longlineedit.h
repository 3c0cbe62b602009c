// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPlainTextEdit>

#include <functional>

// A plain text edit in which a line of any length, held as short pieces joined by divisions
// (see LineDivision), shows, moves, selects and edits as the one paragraph it is. Every edit
// the user makes is tidied afterwards in the same undo step; assistive technology sees the
// text without divisions (LongLineEditAccessible).
class LongLineEdit : public QPlainTextEdit
{
    Q_OBJECT
    friend class LongLineEditAccessible;

public:
    explicit LongLineEdit(QWidget *parent);

    // Characters in the document, a line break counting as one.
    qsizetype textLength() const;
    // The document text, line breaks as LF.
    QString plainText() const;

    // Shows the document, filled by LineDivision::Appender, in place of the current one, laid
    // out by a LineFlowLayout made here.
    void takeDocument(QTextDocument *document);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    // A key that is not undo or redo, run as a user edit; what it does in the text.
    virtual void editKey(QKeyEvent *event) { passKey(event); }
    // Both ends of a division are one place in the text: a key that would only delete a
    // division deletes the character beyond it, and a move that only crossed one goes on.
    void passKey(QKeyEvent *event);
    // Whether the key types text.
    static bool insertsText(const QKeyEvent *event);
    // After the caret was put somewhere other than by a vertical move: Up and Down aim at
    // its x in the rows of the whole line, as in Qt's paragraph laid out whole.
    void aimVerticalMovesInWholeLine();
    // Puts the cursor where something other than the user's input asks (a screen reader),
    // scrolled into view and aimed as Qt's edit does for the line held as one block.
    void placeTextCursor(const QTextCursor &cursor);

    // Runs an edit the user asked for, then tidies the divisions of long lines it touched,
    // in the same undo step. Undo and redo return to tidy states and are not tidied.
    void asUserEdit(const std::function<void()> &edit);
    // The tidying itself, inside the edit's undo step.
    virtual void tidyDivisions(QTextCursor &cursor, int from, int to);

private:
    void stepOverDivision(const QKeyEvent *event);

    // A row that two pieces of a long line share holds the last line of the first and
    // the first line of the second; Qt's hit test and line moves know only the first.
    int positionAt(const QPointF &point) const;
    bool rowIsShared(qreal y) const;
    bool laidOutSharingRow(const QTextBlock &block) const;
    void placeOnSharedRow(const QMouseEvent *event, int before);
    void extendWordOverDivisions();
    bool moveAcrossSharedRow(const QKeyEvent *event);
    qreal caretX(const QTextCursor &cursor) const;
    void noteVerticalMove(const QKeyEvent *event);
    static bool isRowMove(const QKeyEvent *event);
    static bool isVerticalMove(const QKeyEvent *event);
    void extendAlongSharedRow(const QKeyEvent *event);
    void paintSharedRows(const QRect &area);
    // Where a block a paint reaches lies: on the row shared with the first block Qt paints,
    // among those Qt paints, or going on along the row cut off at the bottom.
    enum class Reach { Above, Painted, Below };
    using PaintedBlock = std::function<void(const QTextBlock &, const QPointF &offset, Reach)>;
    void forEachPaintedBlock(const PaintedBlock &visit) const;
    QTextBlock sharedRowAbove(const QTextBlock &first, const QPointF &offset) const;
    void paintBlock(const QTextBlock &block, const QPointF &offset, const QRect &area);
    void finishDividedLines(const QRect &area, const QRect &asked);
    void endOnSharedRow(int first, int last);
    void takeViewToEnd();
    void followCaret(int linesBefore, bool shown);
    void revealSharedRow();
    void putCaretOnBottomRow(int linesBefore);
    void keepViewPastLineEnd();
    void noteViewTop(const QRect &area);
    void endSelectionBeforeDivision();
    bool onlyDivisionBetween(int a, int b) const;
    void moveOverDividedWord(const QKeyEvent *event, int before);
    bool deletesToLineOrWordEnd(QKeyEvent *event);
    int deletionEnd(const QKeyEvent *event) const;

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

    QMetaObject::Connection m_watch;
    bool m_userEdit = false;
    bool m_tidying = false;
    int m_changeFrom = -1;
    int m_changeTo = -1;
    // Where a run of vertical moves aims, kept while the caret stays where the last one put it.
    qreal m_verticalX = -1;
    int m_verticalXAt = -1;
    bool m_verticalRunHere = false;
    bool m_afterDoubleClick = false;
    // The line of the text the view's top is in, as Qt last moved it.
    int m_viewLine = 0;
    // Whether the next change of the scroll bar's range brings the view to the last page.
    bool m_viewToEnd = false;
    quint64 m_doubleClickTime = 0;
    QPointF m_doubleClickPoint;
    bool m_selectingLines = false;
};
