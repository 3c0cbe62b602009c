// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "longlineeditaccessible.h"

#include "divisionmark.h"
#include "lineflowlayout.h"
#include "longlineedit.h"
#include "textoffsets.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Presents the edit to assistive technology in offsets that leave divisions out, while the
// document underneath counts each division as a position. Requests coming in turn offsets into
// positions, and text or caret events going out have their positions turned back into offsets.
// Changes asked for from outside become a selection followed by an input event, so they take the
// path of the user's own typing. Change events are worked out from the text length last seen and
// the text kept just before an edit, so aboutToEdit has to run before the document changes and
// documentTaken after it is swapped.
QAccessible::UpdateHandler previousHandler = nullptr;

// Qt asks with the name of the object's class and then those of its base classes, so a subclass of
// LongLineEdit gets this interface too. Null lets Qt go on to other factories.
QAccessibleInterface *createInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String(LongLineEdit::staticMetaObject.className()))
        return new LongLineEditAccessible(static_cast<LongLineEdit *>(object));
    return nullptr;
}

// The types that translated can convert. It takes whatever is not a caret, selection, insert or
// update event for a removal and casts it so, which means a type added here needs a branch there.
bool carriesOffsets(QAccessible::Event type)
{
    return type == QAccessible::TextInserted || type == QAccessible::TextRemoved
        || type == QAccessible::TextUpdated || type == QAccessible::TextCaretMoved
        || type == QAccessible::TextSelectionChanged;
}

} // namespace

// The length is taken at once because the first change event is measured against it.
LongLineEditAccessible::LongLineEditAccessible(LongLineEdit *edit)
    : QAccessibleWidget(edit, QAccessible::EditableText)
    , m_length(TextOffsets::length(*edit->document()))
{ }

void LongLineEditAccessible::install(LongLineEdit *edit)
{
    // A static initialised by a call runs once per process, however many edits are made. A second
    // run would store our own handler as the previous one, and passOn would then call itself
    // without end.
    static const bool installed = [] {
        QAccessible::installFactory(&createInterface);
        previousHandler = QAccessible::installUpdateHandler(&LongLineEditAccessible::sendUpdate);
        return true;
    }();
    Q_UNUSED(installed);
    if (!QAccessible::isActive())
        return;
    // Qt keeps one interface per object, so one made before the factory was installed would go on
    // being returned. Deleting it lets the next query make ours.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(edit);
    if (made && !dynamic_cast<LongLineEditAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void LongLineEditAccessible::documentTaken(LongLineEdit *edit)
{
    if (!QAccessible::isActive())
        return;
    // Without this the next change would be measured against the old document. With 2000
    // characters before and 500 now, typing one would give 2000 - 501 + 1 = 1500 characters as
    // removed.
    if (auto *own
        = dynamic_cast<LongLineEditAccessible *>(QAccessible::queryAccessibleInterface(edit)))
        own->m_length = own->characterCount();
}

void LongLineEditAccessible::aboutToEdit(LongLineEdit *edit)
{
    if (!QAccessible::isActive())
        return;
    auto *own = dynamic_cast<LongLineEditAccessible *>(QAccessible::queryAccessibleInterface(edit));
    if (!own)
        return;
    // More than a key removes beside a selection: a character, a cluster, a word.
    constexpr int around = 1024;
    const QTextCursor cursor = edit->textCursor();
    // With 1500 to 1510 selected, the text kept starts at offset 476 and is asked for up to 2534.
    // The start is stored as well, since removedText needs it to find its place in the text.
    own->m_beforeOffset = qMax(0, own->offsetOf(cursor.selectionStart()) - around);
    own->m_before = own->text(own->m_beforeOffset, own->offsetOf(cursor.selectionEnd()) + around);
    own->m_length = own->characterCount();
}

LongLineEdit *LongLineEditAccessible::edit() const
{
    return static_cast<LongLineEdit *>(widget());
}

const QTextDocument &LongLineEditAccessible::document() const
{
    return *edit()->document();
}

// With "abc" and "def" joined by a division, "d" is at offset 3 but at position 4. Positions 3 and
// 4 are the two ends of the division and share offset 3, so code that needs the character itself
// has to check for a piece's end.
int LongLineEditAccessible::positionOf(int offset) const
{
    return TextOffsets::positionOf(document(), offset);
}

int LongLineEditAccessible::offsetOf(int position) const
{
    return TextOffsets::offsetOf(document(), position);
}

QString LongLineEditAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return edit()->plainText();
    return QAccessibleWidget::text(type);
}

void LongLineEditAccessible::setText(QAccessible::Text type, const QString &text)
{
    if (type != QAccessible::Value) {
        QAccessibleWidget::setText(type, text);
        return;
    }
    // Going through replaceText leaves a read-only edit unchanged and makes the new text an edit
    // that can be undone.
    replaceText(0, characterCount(), text);
}

QAccessible::State LongLineEditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    state.multiLine = true;
    if (edit()->isReadOnly())
        state.readOnly = true;
    else
        state.editable = true;
    return state;
}

// Each cast has to be made before the pointer becomes void, because the base classes lie at
// different addresses inside the object and the caller casts straight back to the interface it
// asked for.
void *LongLineEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

// Both offsets stay 0 for an index other than 0 or when nothing is selected. The start is the
// lower end wherever the caret is.
void LongLineEditAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = edit()->textCursor();
    if (selectionIndex != 0 || !cursor.hasSelection())
        return;
    *startOffset = offsetOf(cursor.selectionStart());
    *endOffset = offsetOf(cursor.selectionEnd());
}

int LongLineEditAccessible::selectionCount() const
{
    return edit()->textCursor().hasSelection() ? 1 : 0;
}

// A text cursor holds one selection, so adding one replaces the current one.
void LongLineEditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void LongLineEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = edit()->textCursor();
    // Clearing moves the anchor to the caret, so the caret stays where it was.
    cursor.clearSelection();
    edit()->setTextCursor(cursor);
}

void LongLineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = edit()->textCursor();
    // The first call sets anchor and caret, the second moves the caret alone. The caret thus ends
    // at endOffset, even when that lies before startOffset.
    cursor.setPosition(positionOf(startOffset));
    cursor.setPosition(positionOf(endOffset), QTextCursor::KeepAnchor);
    edit()->placeTextCursor(cursor);
}

int LongLineEditAccessible::cursorPosition() const
{
    return offsetOf(edit()->textCursor().position());
}

void LongLineEditAccessible::setCursorPosition(int position)
{
    QTextCursor cursor = edit()->textCursor();
    cursor.setPosition(positionOf(position));
    edit()->placeTextCursor(cursor);
}

QString LongLineEditAccessible::text(int startOffset, int endOffset) const
{
    return TextOffsets::text(document(), positionOf(startOffset), positionOf(endOffset));
}

int LongLineEditAccessible::characterCount() const
{
    return TextOffsets::length(document());
}

QString LongLineEditAccessible::textOf(
    QPair<int, int> range, int *startOffset, int *endOffset) const
{
    *startOffset = range.first;
    *endOffset = range.second;
    return text(range.first, range.second);
}

// Before and after as Qt's text widgets find them: the piece that holds the character just
// before the piece at offset, and the piece that starts where it ends.
QString LongLineEditAccessible::textBeforeOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    // At the start of the text this asks for offset -1, which boundaries raises to 0, so the first
    // piece itself comes back.
    const int start = boundaries(offset, boundaryType).first;
    return textOf(boundaries(start - 1, boundaryType), startOffset, endOffset);
}

QString LongLineEditAccessible::textAfterOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    // For single characters, offset 5 gives the range 5 to 6, and the piece found at 6 is then 6
    // to 7.
    const int end = boundaries(offset, boundaryType).second;
    return textOf(boundaries(end, boundaryType), startOffset, endOffset);
}

QString LongLineEditAccessible::textAtOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    return textOf(boundaries(offset, boundaryType), startOffset, endOffset);
}

QPair<int, int> LongLineEditAccessible::boundaries(
    int offset, QAccessible::TextBoundaryType type) const
{
    offset = qBound(0, offset, characterCount());
    switch (type) {
    case QAccessible::NoBoundary:
        return { 0, characterCount() };
    // A line here is a row as laid out on screen, so it depends on the width of the view. The
    // types below depend on the text alone.
    case QAccessible::LineBoundary:
        return lineBoundaries(offset);
    default:
        return lineBoundaries(offset, type);
    }
}

// Whether block's first line is on the row of the block before, once block is laid out.
bool LongLineEditAccessible::sharesRow(const QTextBlock &block) const
{
    if (!block.isValid())
        return false;
    // The rectangle is not used: asking for it has the layout lay the block out, and sharesRow is
    // meaningful only after that.
    document().documentLayout()->blockBoundingRect(block);
    return LineFlowLayout::sharesRow(block);
}

// A row on screen, which may run across divisions: the layout puts the first row of a piece
// on the last row of the piece before.
QPair<int, int> LongLineEditAccessible::lineBoundaries(int offset) const
{
    // A cursor of its own, so that looking for the row does not move the user's caret.
    QTextCursor cursor(edit()->document());
    cursor.setPosition(positionOf(offset));
    const QTextBlock next = cursor.block().next();
    // At the end of a piece the character at offset is the first of the next piece. If that piece
    // starts a new row, staying here would return the row before it. On a shared row either end
    // will do, as the loops below cross the division.
    if (cursor.atBlockEnd() && DivisionMark::isDivisionBefore(next) && !sharesRow(next))
        cursor.setPosition(next.position());

    QTextCursor start = cursor;
    start.movePosition(QTextCursor::StartOfLine);
    // PreviousBlock lands on the first row of the piece before, so EndOfBlock has to follow to
    // reach the last row, the one that is shared. The loop goes on while that row is also the
    // piece's first and is shared in turn, so a row made of several short pieces is covered whole.
    while (start.atBlockStart() && sharesRow(start.block())) {
        start.movePosition(QTextCursor::PreviousBlock);
        start.movePosition(QTextCursor::EndOfBlock);
        start.movePosition(QTextCursor::StartOfLine);
    }
    QTextCursor end = cursor;
    end.movePosition(QTextCursor::EndOfLine);
    // NextBlock lands on the first row of the next piece, which is the shared one, so its end is
    // enough. After the last block next() is invalid, sharesRow is false and the loop ends.
    while (end.atBlockEnd() && sharesRow(end.block().next())) {
        end.movePosition(QTextCursor::NextBlock);
        end.movePosition(QTextCursor::EndOfLine);
    }
    return { offsetOf(start.position()), offsetOf(end.position()) };
}

// Characters, words, sentences and paragraphs stay inside a line: Qt finds them in a copy
// of the whole line, as one block.
QPair<int, int> LongLineEditAccessible::lineBoundaries(
    int offset, QAccessible::TextBoundaryType type) const
{
    const QTextBlock block = document().findBlock(positionOf(offset));
    QTextBlock first = block;
    // Walks back to the first piece of the line, and below forward to the last, so that a word or
    // sentence cut by a division is found whole. The line is copied on each call, so the cost
    // grows with its length.
    while (DivisionMark::isDivisionBefore(first))
        first = first.previous();
    QTextBlock last = block;
    while (DivisionMark::isDivisionBefore(last.next()))
        last = last.next();
    const int lineStart = first.position();
    const int lineOffset = offsetOf(lineStart);

    QTextDocument line;
    // A block's length counts its separator; taking 1 off leaves out the line break, so the copy
    // stays one block.
    line.setPlainText(
        TextOffsets::text(document(), lineStart, last.position() + last.length() - 1));
    QTextCursor cursor(&line);
    // The copy has no divisions, so its positions are offsets counted from the line's start. If
    // the line starts at 100, offset 107 is position 7, and a word found at 5 to 9 is returned as
    // 105 to 109.
    cursor.setPosition(offset - lineOffset);
    QPair<int, int> range = QAccessible::qAccessibleTextBoundaryHelper(cursor, type);
    // The character at the end of a line is its line break.
    if (type == QAccessible::CharBoundary && range.first == range.second
        && offset < characterCount())
        ++range.second;
    return { range.first + lineOffset, range.second + lineOffset };
}

QRect LongLineEditAccessible::characterRect(int offset) const
{
    const QString character = text(offset, offset + 1);
    if (character.isEmpty())
        return {};
    QTextCursor cursor(edit()->document());
    cursor.setPosition(positionOf(offset));
    // The character after a division is drawn where the next piece starts, which can be on another
    // row than the end of this one.
    if (cursor.atBlockEnd() && DivisionMark::isDivisionBefore(cursor.block().next()))
        cursor.setPosition(cursor.block().next().position());
    QTextCursor after = cursor;
    // A cursor's format is that of the character before it, so the font is read from one character
    // further on.
    after.movePosition(QTextCursor::NextCharacter);
    const QFontMetrics metrics(after.charFormat().font());
    const QRect caret = edit()->cursorRect(cursor);
    const QRect rect(caret.x(), caret.y(), metrics.horizontalAdvance(character), caret.height());
    // The caret's rectangle is in viewport coordinates, while callers expect screen coordinates.
    return rect.translated(edit()->viewport()->mapToGlobal(QPoint(0, 0)));
}

// The character under point: the edit area's hit test, which knows shared rows, gives the
// nearer edge of a character.
int LongLineEditAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint inside = edit()->viewport()->mapFromGlobal(point);
    if (!edit()->viewport()->rect().contains(inside))
        return -1;
    const int offset = offsetOf(edit()->positionAt(inside));
    // In the right half of character 7 the hit test gives 8, and the rectangle of 7 holds the
    // point, so 7 is returned. In the left half it gives 7, the rectangle of 6 does not hold the
    // point, and 7 stands. The test uses point, not inside, because characterRect answers in
    // screen coordinates.
    if (offset > 0 && characterRect(offset - 1).contains(point))
        return offset - 1;
    return offset;
}

void LongLineEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    Q_UNUSED(startIndex);
    Q_UNUSED(endIndex);
}

// The whole text is reported as a single run without attributes.
QString LongLineEditAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void LongLineEditAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, {});
}

void LongLineEditAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

// As the user would: the text limit, the tidying of long lines and undo apply.
void LongLineEditAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    if (edit()->isReadOnly())
        return;
    // The selection comes first because both events below act on it: the committed text replaces
    // it and Delete removes it. With equal offsets it is just the caret, where the text goes in.
    setSelection(0, startOffset, endOffset);
    if (!text.isEmpty()) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit(), &commit);
    } else if (edit()->textCursor().hasSelection()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(edit(), &press);
    }
}

std::unique_ptr<QAccessibleEvent> LongLineEditAccessible::translated(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::TextCaretMoved) {
        const auto *moved = static_cast<QAccessibleTextCursorEvent *>(event);
        return std::make_unique<QAccessibleTextCursorEvent>(
            edit(), offsetOf(moved->cursorPosition()));
    }
    if (event->type() == QAccessible::TextSelectionChanged) {
        const auto *selected = static_cast<QAccessibleTextSelectionEvent *>(event);
        const int start = selected->selectionStart();
        // A negative start stands for no selection and is passed on as it is, since it is not a
        // position to convert.
        auto result = std::make_unique<QAccessibleTextSelectionEvent>(edit(),
            start < 0 ? start : offsetOf(start),
            start < 0 ? -1 : offsetOf(selected->selectionEnd()));
        // The caret can be at either end of the selection, which the two ends given above do not
        // tell.
        result->setCursorPosition(offsetOf(selected->cursorPosition()));
        return result;
    }
    return translatedChange(event);
}

// The inserted text is read again without divisions, and the removed length follows from the two
// totals. Replacing three characters by one in a text of 100 leaves 98, so 100 - 98 + 1 = 3 were
// removed. A change that only puts in a division leaves the total as it was and inserts nothing,
// so both counts are 0 and no event results.
std::unique_ptr<QAccessibleEvent> LongLineEditAccessible::translatedChange(QAccessibleEvent *event)
{
    const int previousLength = m_length;
    // Updated for every change, even one that yields no event, so that the next is measured from
    // the right total.
    m_length = characterCount();
    int position = 0;
    QString inserted;
    if (event->type() == QAccessible::TextInserted) {
        const auto *change = static_cast<QAccessibleTextInsertEvent *>(event);
        position = change->changePosition();
        inserted = change->textInserted();
    } else if (event->type() == QAccessible::TextUpdated) {
        const auto *change = static_cast<QAccessibleTextUpdateEvent *>(event);
        position = change->changePosition();
        inserted = change->textInserted();
    } else {
        position = static_cast<QAccessibleTextRemoveEvent *>(event)->changePosition();
    }
    // The size on the right is that of Qt's text, divisions included, and so gives the stretch in
    // document positions. The next line needs the size without divisions and has to come after
    // this one.
    inserted = TextOffsets::text(document(), position, position + int(inserted.size()));
    const int removed = previousLength - m_length + int(inserted.size());
    const int offset = offsetOf(position);
    if (removed > 0 && !inserted.isEmpty())
        return std::make_unique<QAccessibleTextUpdateEvent>(
            edit(), offset, removedText(offset, removed), inserted);
    if (removed > 0)
        return std::make_unique<QAccessibleTextRemoveEvent>(
            edit(), offset, removedText(offset, removed));
    if (!inserted.isEmpty())
        return std::make_unique<QAccessibleTextInsertEvent>(edit(), offset, inserted);
    return nullptr;
}

// What the last user edit removed from offset on where the text kept before it holds it,
// else blanks of its length.
QString LongLineEditAccessible::removedText(int offset, int length)
{
    // With text kept from 476 and a removal of 3 at offset 1500, the characters are those from
    // index 1024 on. A stretch that runs outside the kept text gives blanks, so the length
    // reported is still right.
    const int at = offset - m_beforeOffset;
    const bool kept = m_beforeOffset >= 0 && at >= 0 && at + length <= m_before.size();
    QString removed = kept ? m_before.mid(at, length) : QString(length, u' ');
    // The kept text serves one removal, as it no longer matches the document afterwards; -1 marks
    // that none is held.
    m_beforeOffset = -1;
    m_before.clear();
    return removed;
}

// The handler is global to the application and receives the events of other widgets too. The
// interface is looked up just for types that carry offsets, and an event that is not ours goes on
// unchanged.
void LongLineEditAccessible::sendUpdate(QAccessibleEvent *event)
{
    // Qt may hand over every change whether assistive technology listens or not.
    if (!QAccessible::isActive())
        return;
    auto *own = carriesOffsets(event->type())
        ? dynamic_cast<LongLineEditAccessible *>(event->accessibleInterface())
        : nullptr;
    if (!own) {
        passOn(event);
        return;
    }
    // Null means nothing changed outside the divisions, and the event is dropped.
    if (const std::unique_ptr<QAccessibleEvent> translated = own->translated(event))
        passOn(translated.get());
}

// Where no other handler was installed before ours, Qt hands an event to the platform's
// accessibility itself: ours steps aside for the call and is back however it ends.
void LongLineEditAccessible::passOn(QAccessibleEvent *event)
{
    if (previousHandler) {
        previousHandler(event);
        return;
    }
    // With our handler still in place, updateAccessibility would call sendUpdate again and never
    // return.
    const QAccessible::UpdateHandler own = QAccessible::installUpdateHandler(nullptr);
    const auto back = qScopeGuard([own] { QAccessible::installUpdateHandler(own); });
    QAccessible::updateAccessibility(event);
}
