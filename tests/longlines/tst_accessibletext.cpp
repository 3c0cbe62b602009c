// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accessibilityon.h"
#include "divisionmark.h"
#include "linedivision.h"
#include "longlinetext.h"
#include "testmain.h"
#include "textoffsets.h"
#include "trichedit.h"
#include "wholelineedit.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <memory>

namespace {

// Checks the accessible text of an edit area whose long lines are split over several blocks,
// comparing it with a plain text edit that holds each line in one block. Two numberings run
// through the tests: an offset counts characters of the text, while a position counts places in
// the document, where every division adds one. For each test row init() builds both widgets from
// the same sample and then starts recording, so that the installed handler collects the edit
// area's events in a shared list. Tests that count events clear that list just before the input
// they measure.
const QString &sample()
{
    // Built once and kept, so the returned reference stays valid for the whole run. The first line
    // and its break take 15 characters, so the first long line starts at offset 15. Two breaks in
    // a row add an empty line between the long ones.
    static const QString text = QStringLiteral("Krótki wiersz.\n") + sentences(3200, 7)
        + QStringLiteral("\n\nKoniec. Naprawdę koniec?\n") + sentences(1800, 11);
    return text;
}

// Appends through LineDivision instead of setting plain text, which would put each line in one
// block. Test data built on a bare document this way has its divisions at the same offsets as the
// edit area that init() fills.
void fill(QTextDocument *document, const QString &text)
{
    QTextCursor cursor(document);
    LineDivision::Appender(cursor).append(text);
}

// One accessibility event reduced to what the tests compare. Values are copied out because the
// event is gone once the handler returns.
struct Recorded
{
    QAccessible::Event type;
    // For a change of text, where it happened; for a caret or selection event, where the caret is.
    // Both are expected as offsets, not document positions.
    int position;
    // The inserted or removed characters; empty for caret and selection events.
    QString text;
};

// Global because the accessibility handler is a plain function and has no test object to reach.
QList<Recorded> recorded;
QObject *recordedObject = nullptr;

// Both widgets and anything else in the process may send events, so those of other objects are
// dropped. While recordedObject is null, between tests, the edit area's events are dropped too.
void record(QAccessibleEvent *event)
{
    if (event->object() != recordedObject)
        return;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto *inserted = static_cast<QAccessibleTextInsertEvent *>(event);
        recorded.append({ event->type(), inserted->changePosition(), inserted->textInserted() });
        break;
    }
    case QAccessible::TextRemoved: {
        const auto *removed = static_cast<QAccessibleTextRemoveEvent *>(event);
        recorded.append({ event->type(), removed->changePosition(), removed->textRemoved() });
        break;
    }
    // An update carries both removed and inserted text; the inserted part alone is kept. The tests
    // compare the type as well, so an update can't pass for an insertion.
    case QAccessible::TextUpdated: {
        const auto *updated = static_cast<QAccessibleTextUpdateEvent *>(event);
        recorded.append({ event->type(), updated->changePosition(), updated->textInserted() });
        break;
    }
    // Qt derives the selection event from the cursor event, so one cast serves both types.
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        recorded.append({ event->type(),
            static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition(), {} });
        break;
    default:
        break;
    }
}

// The recorded events that change the text.
QList<Recorded> recordedChanges()
{
    // Caret and selection events are left out because a key press may send them beside the change.
    // Updates are kept, so that an edit reported as a replacement, or as an extra change, breaks
    // the checks on count and type.
    QList<Recorded> changes;
    for (const Recorded &event : std::as_const(recorded)) {
        if (event.type == QAccessible::TextRemoved || event.type == QAccessible::TextInserted
            || event.type == QAccessible::TextUpdated)
            changes << event;
    }
    return changes;
}

} // namespace

// What assistive technology reads from the edit area: a divided long line is one line, the
// same as Qt reports for a plain text edit holding the line in one block.
class tst_AccessibleText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void textIsTheLines();
    void offsetsMapBothWays_data();
    void offsetsMapBothWays();
    void boundariesAsOneBlock_data();
    void boundariesAsOneBlock();
    void caretAndSelection_data();
    void caretAndSelection();
    void characterPlacesAroundDivisions();
    void editsUseOffsets();
    void typingAtDivisionReportsOffsets_data();
    void typingAtDivisionReportsOffsets();
    void typingInShorterDocumentReportsOnlyTheKey();
    void removalsReportTheRemovedText_data();
    void removalsReportTheRemovedText();
    void offsetsFollowEdits();

private:
    QAccessibleTextInterface *text() const;
    QAccessibleTextInterface *oracle() const;

    std::unique_ptr<TRichEdit> m_edit;
    std::unique_ptr<QPlainTextEdit> m_whole;
};

void tst_AccessibleText::initTestCase()
{
    // Before the first edit area, which passes its translated events on to this handler.
    QVERIFY(switchAccessibilityOn(&record));
}

void tst_AccessibleText::init()
{
    // Built anew for each test row, so no edit, selection or undo step carries over to the next.
    m_edit = std::make_unique<TRichEdit>(nullptr);
    m_edit->setTextLimit(TRichEdit::raisedTextLimit);
    auto *document = new QTextDocument(m_edit.get());
    // The font is set before the text goes in and before the edit takes the document, so that both
    // widgets measure the same glyphs.
    document->setDefaultFont(m_edit->font());
    fill(document, sample());
    m_edit->takeDocument(document);
    m_whole = std::make_unique<QPlainTextEdit>();
    // Row boundaries are compared between the two widgets, so font and layout settings must agree,
    // as must the size set below.
    layOutLike(*m_whole, *m_edit);
    m_whole->setPlainText(sample());
    for (QPlainTextEdit *edit : { static_cast<QPlainTextEdit *>(m_edit.get()), m_whole.get() }) {
        edit->resize(480, 320);
        edit->show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(m_edit.get()));
    QVERIFY(QTest::qWaitForWindowExposed(m_whole.get()));
    // Equal widget sizes do not ensure equal room for text: a scroll bar in one of them would wrap
    // its rows elsewhere and spoil the comparison of rows.
    QCOMPARE(m_whole->viewport()->width(), m_edit->viewport()->width());
    // Later tests take divisions by index, up to the third, and need them to exist.
    QVERIFY2(divisionOffsets(*m_edit->document()).size() >= 4, "the sample has divided lines");
    // Recording starts last, so that filling and showing the widgets leaves nothing in the list.
    recordedObject = m_edit.get();
    recorded.clear();
}

void tst_AccessibleText::cleanup()
{
    // Cleared first, so that nothing sent while the widgets are destroyed is compared with a dying
    // object.
    recordedObject = nullptr;
    m_whole.reset();
    m_edit.reset();
}

// Asked for anew at each use, so a test never holds on to an interface across a change of
// document. The caller does not own it. Null if the edit area offers no accessible interface,
// which textIsTheLines() checks.
QAccessibleTextInterface *tst_AccessibleText::text() const
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_edit.get());
    return accessible ? accessible->textInterface() : nullptr;
}

// The reference answers, from Qt's own edit with each line in one block. Its offsets equal its
// document positions, since it has no divisions.
QAccessibleTextInterface *tst_AccessibleText::oracle() const
{
    return QAccessible::queryAccessibleInterface(m_whole.get())->textInterface();
}

void tst_AccessibleText::textIsTheLines()
{
    QAccessibleTextInterface *edit = text();
    QVERIFY(edit);
    QCOMPARE(edit->characterCount(), int(sample().size()));
    QCOMPARE(edit->text(0, edit->characterCount()), sample());
    QCOMPARE(
        QAccessible::queryAccessibleInterface(m_edit.get())->text(QAccessible::Value), sample());
    // Ten characters around a division must come back as ten characters, with no break or blank
    // where the blocks meet.
    const int division = divisionOffsets(*m_edit->document()).first();
    QCOMPARE(edit->text(division - 5, division + 5), sample().mid(division - 5, 10));
}

void tst_AccessibleText::offsetsMapBothWays_data()
{
    QTest::addColumn<int>("offset");
    QTextDocument document;
    fill(&document, sample());
    for (const int division : divisionOffsets(document)) {
        // The character before, the division itself and the character after, where a count wrong
        // by one would show.
        for (int offset = division - 1; offset <= division + 1; ++offset)
            QTest::addRow("%d", offset) << offset;
    }
    // The search starts at 20 to pass the break of the short first line at index 14, and so finds
    // the one that ends the first divided line.
    const int lineBreak = int(sample().indexOf(u'\n', 20));
    QTest::addRow("line break") << lineBreak;
    QTest::addRow("after line break") << lineBreak + 1;
    QTest::addRow("end") << int(sample().size());
}

void tst_AccessibleText::offsetsMapBothWays()
{
    QFETCH(int, offset);
    QTextDocument document;
    fill(&document, sample());
    // An offset at a division fits two positions, and this returns the earlier, the end of the
    // piece. With the first division at offset d those are d and d + 1; at the second, at offset
    // e, they are e + 1 and e + 2, since one division already lies before it.
    const int position = TextOffsets::positionOf(document, offset);
    QCOMPARE(TextOffsets::offsetOf(document, position), offset);
    QCOMPARE(TextOffsets::text(document, 0, position), sample().left(offset));
    // The document counts one closing separator that is no part of the text, hence the minus one.
    QCOMPARE(
        TextOffsets::text(document, position, document.characterCount() - 1), sample().mid(offset));
    // If the position is the end of a piece, the next position is the start of the following
    // piece. No character lies between them, so both must give the same offset.
    const QTextBlock block = document.findBlock(position);
    if (position == block.position() + block.length() - 1
        && DivisionMark::isDivisionBefore(block.next()))
        QCOMPARE(TextOffsets::offsetOf(document, position + 1), offset);
}

void tst_AccessibleText::boundariesAsOneBlock_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("boundary");
    QTextDocument document;
    fill(&document, sample());
    QList<int> offsets;
    for (const int division : divisionOffsets(document)) {
        // Two characters to each side, so that words, sentences and rows are asked for from both
        // pieces and from the join.
        for (int offset = division - 2; offset <= division + 2; ++offset)
            offsets << offset;
    }
    for (qsizetype lineBreak = sample().indexOf(u'\n'); lineBreak >= 0;
         lineBreak = sample().indexOf(u'\n', lineBreak + 1))
        offsets << int(lineBreak) << int(lineBreak) + 1;
    const QList<std::pair<const char *, QAccessible::TextBoundaryType>> types
        = { { "char", QAccessible::CharBoundary }, { "word", QAccessible::WordBoundary },
              { "sentence", QAccessible::SentenceBoundary },
              { "paragraph", QAccessible::ParagraphBoundary }, { "row", QAccessible::LineBoundary },
              { "all", QAccessible::NoBoundary } };
    for (const auto &[name, type] : types) {
        // The boundary type travels as an int and is cast back in the test.
        for (const int offset : offsets)
            QTest::addRow("%s %d", name, offset) << offset << int(type);
    }
}

void tst_AccessibleText::boundariesAsOneBlock()
{
    QFETCH(int, offset);
    QFETCH(int, boundary);
    const auto type = QAccessible::TextBoundaryType(boundary);
    // Qt's plain text edit is the reference for the piece at an offset. The pieces before
    // and after it are, for a screen reader, the pieces at the neighbouring boundaries: the
    // one that ends where this one starts and the one that starts where this one ends. Qt
    // answered so itself up to 6.8; later versions skip a character there. Before the first
    // piece there is none: the first piece itself is the answer, as it was Qt's.
    int atStart = -1, atEnd = -1;
    oracle()->textAtOffset(offset, type, &atStart, &atEnd);
    struct Query
    {
        const char *name;
        QString (QAccessibleTextInterface::*shown)(
            int, QAccessible::TextBoundaryType, int *, int *) const;
        int referenceOffset;
    };
    // The edit area is always asked at the tested offset; just the reference is asked elsewhere.
    // If the word at offset 20 spans 18 to 24, the word before is what the reference has at 17 and
    // the word after is what it has at 24. With a start of 0 the maximum keeps the query at 0.
    const QList<Query> queries = { { "at", &QAccessibleTextInterface::textAtOffset, offset },
        { "before", &QAccessibleTextInterface::textBeforeOffset, qMax(atStart - 1, 0) },
        { "after", &QAccessibleTextInterface::textAfterOffset, atEnd } };
    for (const Query &query : queries) {
        // Starting from -1 makes a bound that one side leaves unset differ from any real bound of
        // the other.
        int start = -1, end = -1, expectedStart = -1, expectedEnd = -1;
        const QString shown = (text()->*query.shown)(offset, type, &start, &end);
        const QString expected
            = oracle()->textAtOffset(query.referenceOffset, type, &expectedStart, &expectedEnd);
        const QByteArray where = QByteArray(query.name) + " " + QByteArray::number(offset);
        QVERIFY2(shown == expected,
            where + ": \"" + shown.toUtf8() + "\" for \"" + expected.toUtf8() + '"');
        QVERIFY2(start == expectedStart && end == expectedEnd,
            where
                + QByteArray(": %1-%2 for %3-%4")
                      .replace("%1", QByteArray::number(start))
                      .replace("%2", QByteArray::number(end))
                      .replace("%3", QByteArray::number(expectedStart))
                      .replace("%4", QByteArray::number(expectedEnd)));
    }
}

void tst_AccessibleText::caretAndSelection_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("pieceEnd");
    QTextDocument document;
    fill(&document, sample());
    for (const int division : divisionOffsets(document)) {
        // Both rows have the same offset but different document positions, on either side of the
        // division.
        QTest::addRow("end of piece %d", division) << division << true;
        QTest::addRow("start of piece %d", division) << division << false;
    }
}

void tst_AccessibleText::caretAndSelection()
{
    QFETCH(int, offset);
    QFETCH(bool, pieceEnd);
    QTextDocument *document = m_edit->document();
    const int before = TextOffsets::positionOf(*document, offset);
    QTextCursor cursor(document);
    // Set by document position, as the program's own code may leave the caret; either side of the
    // division must read as the same offset.
    cursor.setPosition(pieceEnd ? before : before + 1);
    m_edit->setTextCursor(cursor);
    QCOMPARE(text()->cursorPosition(), offset);

    cursor.setPosition(TextOffsets::positionOf(*document, offset - 10));
    // The anchor goes ten characters back and stays there, so the selection ends on the side of
    // the division under test.
    cursor.setPosition(pieceEnd ? before : before + 1, QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
    int start = -1, end = -1;
    text()->selection(0, &start, &end);
    QCOMPARE(start, offset - 10);
    QCOMPARE(end, offset);

    text()->setCursorPosition(offset);
    QCOMPARE(text()->cursorPosition(), offset);
    QCOMPARE(text()->selectionCount(), 0);
    // Typing proves where the caret really went, which reading the offset back would not.
    QTest::keyClick(m_edit.get(), Qt::Key_X);
    QCOMPARE(m_edit->plainText(), QString(sample()).insert(offset, u'x'));

    // The typed x now stands at the offset, so the seven selected characters are three before it,
    // the x and three after. For offset 100 that is 97 to 104, and the caret must be at 104, the
    // end given last.
    text()->setSelection(0, offset - 3, offset + 4);
    text()->selection(0, &start, &end);
    QCOMPARE(start, offset - 3);
    QCOMPARE(end, offset + 4);
    QCOMPARE(text()->cursorPosition(), offset + 4);
    QTest::keyClick(m_edit.get(), Qt::Key_Delete);
    QCOMPARE(m_edit->plainText(), QString(sample()).insert(offset, u'x').remove(offset - 3, 7));
}

// Each character around a division has its own place on the screen, and the place leads back
// to the character; the first character of a piece stands on the row of the one before it.
void tst_AccessibleText::characterPlacesAroundDivisions()
{
    const int division = divisionOffsets(*m_edit->document()).first();
    text()->setCursorPosition(division);
    // Places are asked for in screen coordinates and led back through a point, so the division has
    // to be in view.
    m_edit->ensureCursorVisible();
    QRect previous;
    for (int offset = division - 3; offset <= division + 3; ++offset) {
        const QRect place = text()->characterRect(offset);
        QVERIFY2(place.isValid(), QByteArray::number(offset));
        // One pixel inside each edge, so that rounding at the border does not hit the neighbour.
        QCOMPARE(text()->offsetAtPoint(QPoint(place.left() + 1, place.center().y())), offset);
        QCOMPARE(text()->offsetAtPoint(QPoint(place.right() - 1, place.center().y())), offset);
        // The loop starts three characters earlier, so previous is set by now. QRect::right() is
        // the last pixel inside: a character from 10 with width 5 has right 14, and the next may
        // start at 14 or later.
        if (offset == division) {
            QCOMPARE(place.top(), previous.top());
            QVERIFY(place.left() >= previous.right());
        }
        previous = place;
    }
}

void tst_AccessibleText::editsUseOffsets()
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_edit.get());
    QAccessibleEditableTextInterface *editable = accessible->editableTextInterface();
    QVERIFY(editable);
    // Taken once, before the edits. Each edit is made with the same numbers on the plain string,
    // so the comparison holds wherever the divisions lie afterwards.
    const QList<int> divisions = divisionOffsets(*m_edit->document());
    QString expected = sample();
    editable->insertText(divisions[0], QStringLiteral("wstawka"));
    expected.insert(divisions[0], QStringLiteral("wstawka"));
    QCOMPARE(m_edit->plainText(), expected);
    // The end is exclusive: from two before to two after is four characters.
    editable->deleteText(divisions[1] - 2, divisions[1] + 2);
    expected.remove(divisions[1] - 2, 4);
    QCOMPARE(m_edit->plainText(), expected);
    // The replacement brings a real line break, which must count as a character, unlike a
    // division.
    editable->replaceText(divisions[2] - 1, divisions[2] + 1, QStringLiteral("a\nb"));
    expected.replace(divisions[2] - 1, 2, QStringLiteral("a\nb"));
    QCOMPARE(m_edit->plainText(), expected);
    QCOMPARE(text()->characterCount(), int(expected.size()));

    // A read-only edit area must refuse changes asked for through the accessible interface too.
    m_edit->setReadOnly(true);
    editable->insertText(0, QStringLiteral("nie"));
    QCOMPARE(m_edit->plainText(), expected);
}

void tst_AccessibleText::typingAtDivisionReportsOffsets_data()
{
    QTest::addColumn<int>("which");
    QTextDocument document;
    fill(&document, sample());
    // Rows carry the index of a division, not its offset; the test looks the offset up in the
    // shown document.
    for (int which = 0; which < divisionOffsets(document).size(); ++which)
        QTest::addRow("division %d", which) << which;
}

void tst_AccessibleText::typingAtDivisionReportsOffsets()
{
    QFETCH(int, which);
    const int offset = divisionOffsets(*m_edit->document()).at(which);
    text()->setCursorPosition(offset);
    // Placing the caret sends events of its own, which must not be counted with those of the key.
    recorded.clear();
    QTest::keyClick(m_edit.get(), Qt::Key_Q);
    QCOMPARE(m_edit->plainText(), QString(sample()).insert(offset, u'q'));

    QList<Recorded> changes = recordedChanges();
    // Exactly one change: any moving of divisions that follows the key must stay unheard.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().type, QAccessible::TextInserted);
    QCOMPARE(changes.first().position, offset);
    QCOMPARE(changes.first().text, QStringLiteral("q"));
    QVERIFY(!recorded.isEmpty());
    // The single change is at the offset itself, so this last event is the caret's, reported after
    // the insertion and one character further on.
    QCOMPARE(recorded.last().position, offset + 1);

    recorded.clear();
    QTest::keyClick(m_edit.get(), Qt::Key_Backspace);
    QCOMPARE(m_edit->plainText(), sample());
    changes = recordedChanges();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().type, QAccessible::TextRemoved);
    QCOMPARE(changes.first().position, offset);
    QCOMPARE(changes.first().text, QStringLiteral("q"));
}

// A file opened in place of a longer text: the first key is an insertion, nothing removed.
void tst_AccessibleText::typingInShorterDocumentReportsOnlyTheKey()
{
    auto *document = new QTextDocument(m_edit.get());
    fill(document, QStringLiteral("ab"));
    m_edit->takeDocument(document);
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    m_edit->setTextCursor(end);
    // Drops whatever the exchange of documents and the caret move reported, leaving just the key.
    recorded.clear();
    QTest::keyClick(m_edit.get(), Qt::Key_C);
    QCOMPARE(m_edit->plainText(), QStringLiteral("abc"));
    const QList<Recorded> changes = recordedChanges();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().type, QAccessible::TextInserted);
    QCOMPARE(changes.first().position, 2);
    QCOMPARE(changes.first().text, QStringLiteral("c"));
}

void tst_AccessibleText::removalsReportTheRemovedText_data()
{
    using Removal = std::function<void()>;
    QTest::addColumn<Removal>("removal");
    QTest::addColumn<QString>("removed");
    // Puts the caret at the offset or, given an anchor, selects from there to the offset. These
    // closures run in the test, after init() has made the edit area for the row; they reach it
    // through this at that time, so nothing here may use it earlier.
    const auto at = [this](int offset, int anchor = -1) {
        if (anchor >= 0)
            text()->setSelection(0, anchor, offset);
        else
            text()->setCursorPosition(offset);
    };
    const auto press = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(m_edit.get(), key, modifiers);
    };
    QTextDocument document;
    fill(&document, sample());
    const int division = divisionOffsets(document).at(1);
    // The caret stands between the z at index 12 and the full stop at 13, so Backspace takes the
    // z.
    QTest::newRow("backspace in a short line") << Removal([=] {
        at(13);
        press(Qt::Key_Backspace);
    }) << QStringLiteral("z");
    QTest::newRow("delete in a short line") << Removal([=] {
        at(0);
        press(Qt::Key_Delete);
    }) << QStringLiteral("K");
    QTest::newRow("delete at a division") << Removal([=] {
        at(division);
        press(Qt::Key_Delete);
    }) << sample().mid(division, 1);
    // Six characters on each side, so the reported text must be twelve characters with no
    // separator among them.
    QTest::newRow("selection across a division") << Removal([=] {
        at(division + 6, division - 6);
        press(Qt::Key_Delete);
    }) << sample().mid(division - 6, 12);
    // The replacement text has ten characters, the break included, so 10 is its end. The document
    // is exchanged inside the removal, after the list was cleared, so the exchange itself must
    // report no change of text.
    QTest::newRow("first backspace in a replaced document") << Removal([=, this] {
        auto *replaced = new QTextDocument(m_edit.get());
        fill(replaced, QStringLiteral("zażółć\ngęś"));
        m_edit->takeDocument(replaced);
        at(10);
        press(Qt::Key_Backspace);
    }) << QStringLiteral("ś");
}

// Assistive technology hears the characters a key removes, not blanks of their number.
void tst_AccessibleText::removalsReportTheRemovedText()
{
    QFETCH(std::function<void()>, removal);
    QFETCH(QString, removed);
    recorded.clear();
    removal();
    const QList<Recorded> changes = recordedChanges();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().type, QAccessible::TextRemoved);
    QCOMPARE(changes.first().text, removed);
}

// Offsets and positions map into each other after any edit, undo and redo as a walk over
// the blocks maps them.
void tst_AccessibleText::offsetsFollowEdits()
{
    QTextDocument document;
    fill(&document, sample());
    // Laid out, as a shown document is: only then does Qt report its changes to follow.
    QVERIFY(document.documentLayout());
    QCOMPARE(TextOffsets::length(document), int(sample().size()));
    // The slow but plain mapping that serves as the reference: one less for each division at or
    // before the position. The walk starts at the second block, as the first has nothing before
    // it, and a position at the start of a piece counts the division in front of it.
    const auto walkedOffset = [&](int position) {
        int offset = position;
        for (QTextBlock block = document.begin().next();
             block.isValid() && block.position() <= position; block = block.next())
            offset -= DivisionMark::isDivisionBefore(block) ? 1 : 0;
        return offset;
    };
    // A fixed seed, so that the step named in a failure can be reached again.
    QRandomGenerator random(20261215);
    QTextCursor cursor(&document);
    for (int step = 0; step < 300; ++step) {
        const int end = document.characterCount() - 1;
        // The upper bound is exclusive, so one is added to let edits fall at the very end too.
        const int at = random.bounded(end + 1);
        cursor.setPosition(at);
        const int kind = random.bounded(6);
        switch (kind) {
        case 0:
            cursor.insertText(random.bounded(2) ? QStringLiteral("ab\nc") : QStringLiteral("xy"));
            break;
        case 1:
            // A bare division at any place, even beside another, which makes empty pieces: the
            // mapping must hold for these as well.
            cursor.insertBlock(QTextBlockFormat(), DivisionMark::format());
            break;
        case 2:
            // Up to 2,999 characters, enough to take several divisions at once, and cut to the end
            // of the document. At the end itself nothing is selected and nothing removed.
            cursor.setPosition(qMin(end, at + random.bounded(1, 3000)), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            break;
        case 3:
            document.undo();
            break;
        case 4:
            document.redo();
            break;
        default: {
            // Joined into one edit block, so that division and letter are reported as one change
            // and undone together.
            cursor.beginEditBlock();
            cursor.insertBlock(QTextBlockFormat(), DivisionMark::format());
            cursor.insertText(QStringLiteral("q"));
            cursor.endEditBlock();
        }
        }
        // Counted again, since the edit has changed the length and end no longer holds.
        const int last = document.characterCount() - 1;
        QVERIFY2(TextOffsets::length(document) == walkedOffset(last),
            qPrintable(QStringLiteral("step %1, edit %2").arg(step).arg(kind)));
        for (int probe = 0; probe < 8; ++probe) {
            const int position = random.bounded(last + 1);
            const int offset = walkedOffset(position);
            QCOMPARE(TextOffsets::offsetOf(document, position), offset);
            const int back = TextOffsets::positionOf(document, offset);
            QCOMPARE(walkedOffset(back), offset);
            // Positions on both sides of a division share an offset, so the way back need not
            // return to the same position, but it must not land later. From the start of a piece
            // at d + 1 with offset d it returns d.
            QVERIFY(back <= position);
        }
    }
}

ZAPISKOR_TEST_MAIN(tst_AccessibleText)
#include "tst_accessibletext.moc"
