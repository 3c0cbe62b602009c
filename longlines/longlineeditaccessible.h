// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessibleWidget>
#include <QPair>

#include <memory>

class QTextBlock;
class QTextCursor;
class QTextDocument;
class LongLineEdit;

// What assistive technology sees of the edit area: its text, caret, selection and changes
// in the offsets of the text the user knows (see TextOffsets), so that a divided long line
// reads, counts and moves as the one line it is. Qt's own interface for a plain text edit
// would report every division as a line break.
class LongLineEditAccessible : public QAccessibleWidget,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface
{
public:
    explicit LongLineEditAccessible(LongLineEdit *edit);

    // Makes every edit area get this interface and its events these offsets; called by each
    // edit area once constructed, as the interface Qt may have made for it while its base
    // class was being constructed is Qt's own.
    static void install(LongLineEdit *edit);
    // A removal is measured against the length of the text before it: after a document is
    // replaced, that of the new one.
    static void documentTaken(LongLineEdit *edit);
    // Keeps the text around the caret and the selection before an edit the user makes, so
    // that what the edit removes is reported as the characters it was: Qt reports blanks.
    static void aboutToEdit(LongLineEdit *edit);

    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString &text) override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
        int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
        int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
        int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    LongLineEdit *edit() const;
    const QTextDocument &document() const;
    int positionOf(int offset) const;
    int offsetOf(int position) const;

    // The offsets of the piece of text of the given kind that holds offset, as Qt reports
    // them for a text edit that holds every line in one block.
    QPair<int, int> boundaries(int offset, QAccessible::TextBoundaryType type) const;
    bool sharesRow(const QTextBlock &block) const;
    QPair<int, int> lineBoundaries(int offset) const;
    QPair<int, int> lineBoundaries(int offset, QAccessible::TextBoundaryType type) const;
    QString textOf(QPair<int, int> range, int *startOffset, int *endOffset) const;

    // Qt's events carry document positions; these carry offsets, or nothing for a change
    // that only adds or removes divisions.
    std::unique_ptr<QAccessibleEvent> translated(QAccessibleEvent *event);
    std::unique_ptr<QAccessibleEvent> translatedChange(QAccessibleEvent *event);
    QString removedText(int offset, int length);
    static void sendUpdate(QAccessibleEvent *event);
    static void passOn(QAccessibleEvent *event);

    // Characters after the last change; a removal's length follows from it.
    int m_length = 0;
    // The text from the offset m_beforeOffset on, as it was before the user's last edit,
    // until a change has used it.
    int m_beforeOffset = -1;
    QString m_before;
};
