// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktopkeybindings.h"
#include "divisionmark.h"
#include "linedivision.h"
#include "lineflowlayout.h"
#include "longlinetext.h"
#include "shapingruns.h"
#include "testfiles.h"
#include "testmain.h"
#include "textoffsets.h"
#include "trichedit.h"
#include "tricheditstrings.h"
#include "wholelineedit.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <tuple>
#include <utility>

namespace {

constexpr qsizetype piece = LineDivision::pieceLength;

QByteArray fileBytes(QString text)
{
    return text.replace(u'\n', QStringLiteral("\r\n")).toUtf8();
}

// Where Qt's move by one word from at ends in text of letters and blanks: over the rest of
// a word and the blanks after it; a line break is a word of its own.
qsizetype wordEndAfter(const QString &text, qsizetype at)
{
    if (at < text.size() && text[at] == u'\n')
        return at + 1;
    while (at < text.size() && text[at] != u' ' && text[at] != u'\n')
        ++at;
    while (at < text.size() && text[at] == u' ')
        ++at;
    return at;
}

qsizetype wordStartBefore(const QString &text, qsizetype at)
{
    if (at > 0 && text[at - 1] == u'\n')
        return at - 1;
    while (at > 0 && text[at - 1] == u' ')
        --at;
    while (at > 0 && text[at - 1] != u' ' && text[at - 1] != u'\n')
        --at;
    return at;
}

// The position in the document of an offset in the text; where a division stands there,
// the end of the piece before it or the start of the piece after it.
int positionOf(const QTextDocument *document, int offset, bool pieceEnd = false)
{
    int seen = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const int length = block.length() - 1;
        const QTextBlock next = block.next();
        const bool divided = next.isValid() && DivisionMark::isDivisionBefore(next);
        if (offset < seen + length || (offset == seen + length && (pieceEnd || !divided)))
            return block.position() + offset - seen;
        seen += length + (divided ? 0 : 1);
    }
    return document->characterCount() - 1;
}

// The first index where two sequences (texts, lists of rows) part.
template<typename Sequence> qsizetype partingAt(const Sequence &shown, const Sequence &expected)
{
    return std::mismatch(shown.begin(), shown.end(), expected.begin(), expected.end()).first
        - shown.begin();
}

// Where two texts part, for a failure message.
QByteArray difference(const QString &shown, const QString &expected)
{
    const qsizetype at = partingAt(shown, expected);
    return QStringLiteral("at %1 of %2/%3: \"%4\" instead of \"%5\"")
        .arg(at)
        .arg(shown.size())
        .arg(expected.size())
        .arg(
            shown.mid(qMax<qsizetype>(0, at - 8), 24), expected.mid(qMax<qsizetype>(0, at - 8), 24))
        .toUtf8();
}

QString tidinessFault(const QTextDocument *document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.length() - 1 > LineDivision::longestPiece)
            return QStringLiteral("block at %1 too long").arg(block.position());
        const QTextBlock next = block.next();
        if (next.isValid() && DivisionMark::isDivisionBefore(next)
            && (block.length() == 1 || next.length() == 1))
            return QStringLiteral("empty piece at %1").arg(block.position());
    }
    return {};
}

// The text on each row of the edit area, read off the laid-out blocks from the top.
QStringList shownRows(const QTextDocument *document)
{
    QStringList rows;
    QAbstractTextDocumentLayout *layouts = document->documentLayout();
    qreal top = 0;
    qreal previousRow = -1;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const qreal height = layouts->blockBoundingRect(block).height();
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QString text = block.text().mid(line.textStart(), line.textLength());
            const qreal row = top + line.y();
            if (!rows.isEmpty() && qAbs(row - previousRow) < 0.5)
                rows.last() += text;
            else
                rows << text;
            previousRow = row;
        }
        top += height;
    }
    return rows;
}

// The rows Qt gives each line of text laid out whole, as the edit area would lay it out.
QStringList rowsOfWholeLines(const QString &text, const TRichEdit *edit)
{
    const QTextDocument *document = edit->document();
    const qreal width = edit->viewport()->width() - 2 * document->documentMargin();
    QStringList rows;
    for (const QString &line : text.split(u'\n')) {
        QTextLayout layout(line, document->defaultFont(), edit->viewport());
        layout.setTextOption(document->defaultTextOption());
        layout.beginLayout();
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
            row.setLineWidth(width);
            rows << line.mid(row.textStart(), row.textLength());
        }
        layout.endLayout();
    }
    return rows;
}

// The offset in the text of a position in the document.
int offsetOf(const QTextDocument *document, int position)
{
    return TextOffsets::offsetOf(*document, position);
}

// An edit made in the edit area at an offset and on the expected text; its undo steps.
using DivisionEdit = std::function<int(QString &expected, int at, bool pieceEnd)>;

QByteArray rowDifference(const QStringList &shown, const QStringList &expected)
{
    const qsizetype row = partingAt(shown, expected);
    return QStringLiteral("row %1 of %2/%3: \"%4\" instead of \"%5\"")
        .arg(row)
        .arg(shown.size())
        .arg(expected.size())
        .arg(shown.value(row), expected.value(row))
        .toUtf8();
}

// An edit area whose next tidying fails once it has done its work, as an allocation may.
class FailingTidyEdit : public TRichEdit
{
public:
    using TRichEdit::TRichEdit;
    bool failNext = false;

protected:
    void tidyDivisions(QTextCursor &cursor, int from, int to) override
    {
        TRichEdit::tidyDivisions(cursor, from, to);
        if (std::exchange(failNext, false))
            throw std::bad_alloc();
    }
};

// Input that a test sends to the edit area and to Qt's own edit alike.
using Input = std::function<void(QPlainTextEdit *)>;

Input pressed(const QKeySequence &keys, int times = 1)
{
    return [keys, times](QPlainTextEdit *area) {
        for (int i = 0; i < times; ++i)
            QTest::keySequence(area, keys);
    };
}

Input typed(const QString &text)
{
    return [text](QPlainTextEdit *area) { QTest::keyClicks(area, text); };
}

Input clicked(QPoint point, bool twice = false, Qt::KeyboardModifiers modifiers = {})
{
    return [point, twice, modifiers](QPlainTextEdit *area) {
        if (twice)
            QTest::mouseDClick(area->viewport(), Qt::LeftButton, modifiers, point);
        else
            QTest::mouseClick(area->viewport(), Qt::LeftButton, modifiers, point);
    };
}

// The program's own font (11 pixels): which character a key or click lands on depends on
// the widths of its glyphs, to the part of a pixel.
Input inProgramFont()
{
    return [](QPlainTextEdit *area) {
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPixelSize(11);
        area->setFont(font);
    };
}

// Select All as the menus run it.
Input selectedAllFromMenu()
{
    return [](QPlainTextEdit *area) {
        if (auto *edit = qobject_cast<TRichEdit *>(area))
            edit->SelectAll();
        else
            area->selectAll();
    };
}

// The caret or a selection put where a screen reader asks, through the edit's accessible text.
Input placedByScreenReader(int from, int to)
{
    return [from, to](QPlainTextEdit *area) {
        QAccessibleTextInterface *text
            = QAccessible::queryAccessibleInterface(area)->textInterface();
        if (from == to)
            text->setCursorPosition(to);
        else
            text->setSelection(0, from, to);
    };
}

Input inTurn(const QList<Input> &inputs)
{
    return [inputs](QPlainTextEdit *area) {
        for (const Input &input : inputs)
            input(area);
    };
}

QString shortLines()
{
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << prose(10 + (i * 7) % 50, 100 + i);
    return lines.join(u'\n');
}

} // namespace

Q_DECLARE_METATYPE(Input)

class tst_LongLines : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void openDividesLongLinesAndSavesThemWhole_data();
    void openDividesLongLinesAndSavesThemWhole();
    void editsAcrossEveryDivision_data();
    void editsAcrossEveryDivision();
    void randomEditsMatchPlainText();
    void typingPastTheLongestPieceDividesIt_data();
    void typingPastTheLongestPieceDividesIt();
    void keysMoveOneCharacterAcrossDivisions();
    void wordKeysMoveOverDividedWords_data();
    void wordKeysMoveOverDividedWords();
    void tripleClickSelectsTheWholeLine_data();
    void tripleClickSelectsTheWholeLine();
    void inputMethodCommitIsOneUndoStep_data();
    void inputMethodCommitIsOneUndoStep();
    void copyAcrossDivisionHasNoBreak();
    void pasteDividesLongTextInOneUndoStep();
    void failedTidyingLeavesUndoAndTidyingWorking();
    void textLimitCountsNoDivisions();
    void lineWithoutBlanksWrapsWithinTheWidth();
    void rowsFlowAsInOneBlock_data();
    void rowsFlowAsInOneBlock();
    void sharedRowsTakeClicksAndKeysAsOneBlock_data();
    void sharedRowsTakeClicksAndKeysAsOneBlock();
    void caretMovedOntoSharedRowIsShown();
    void editsRepaintWhatTheyChange();
    void editsRepaintPiecesWhoseRunsMove_data();
    void editsRepaintPiecesWhoseRunsMove();
    void pageKeysKeepTheCaretInPlace();
    void userDataOfOthersIsKept();
    void sharedRowsLookAsOneBlock_data();
    void sharedRowsLookAsOneBlock();
    void inputActsAsInOneBlock_data();
    void inputActsAsInOneBlock();
    void viewAfterInputLooksAsInOneBlock_data();
    void viewAfterInputLooksAsInOneBlock();
    void endOfLineShownAsInOneBlock_data();
    void endOfLineShownAsInOneBlock();

private:
    QString path(const QString &name) const { return m_folder->filePath(name); }
    void open(const QString &text);
    void placeAt(int offset, bool pieceEnd = false, int anchor = -1);
    // Shows Qt's own edit over the edit area, laid out alike, holding text with each line as
    // one block: the reference the edit area is compared with.
    bool showBeside(QPlainTextEdit &whole, const QString &text);
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void keys(const QKeySequence &sequence);
    void type(const QString &text);
    QByteArray saved();
    // Whether the screen shows what a full repaint of the edit area paints.
    bool shownAsPainted() const;
    // The selected characters, without a division the selection may hold.
    QString selected() const
    {
        QTextDocument copy;
        QTextCursor(&copy).insertFragment(QTextDocumentFragment(m_edit->textCursor()));
        LineDivision::joinAll(copy);
        return TextOffsets::text(copy, 0, copy.characterCount() - 1);
    }

    std::unique_ptr<DesktopKeyBindings> m_keyBindings;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QWidget> m_window;
    TRichEdit *m_edit = nullptr;
};

void tst_LongLines::initTestCase()
{
    m_keyBindings = std::make_unique<DesktopKeyBindings>();
    QVERIFY(!QKeySequence::keyBindings(QKeySequence::DeleteEndOfLine).isEmpty());
}

void tst_LongLines::cleanupTestCase()
{
    m_keyBindings.reset();
}

void tst_LongLines::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_window = std::make_unique<QWidget>();
    m_edit = new TRichEdit(m_window.get());
    m_edit->resize(721, 465);
    m_window->resize(730, 500);
    m_window->show();
    m_edit->setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_LongLines::cleanup()
{
    m_edit = nullptr;
    m_window.reset();
    m_folder.reset();
}

void tst_LongLines::open(const QString &text)
{
    QVERIFY(writeFile(path("wejscie.txt"), fileBytes(text)));
    m_edit->Lines()->LoadFromFile(path("wejscie.txt"));
}

void tst_LongLines::placeAt(int offset, bool pieceEnd, int anchor)
{
    QTextCursor cursor(m_edit->document());
    if (anchor >= 0)
        cursor.setPosition(positionOf(m_edit->document(), anchor));
    cursor.setPosition(positionOf(m_edit->document(), offset, pieceEnd),
        anchor >= 0 ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    m_edit->setTextCursor(cursor);
}

bool tst_LongLines::showBeside(QPlainTextEdit &whole, const QString &text)
{
    layOutLike(whole, *m_edit);
    whole.setGeometry(m_edit->geometry());
    whole.setPlainText(text);
    whole.show();
    return QTest::qWaitForWindowExposed(&whole);
}

void tst_LongLines::key(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_edit, Qt::Key(key), modifiers);
}

void tst_LongLines::keys(const QKeySequence &sequence)
{
    QTest::keySequence(m_edit, sequence);
}

// The whole text in one key event, as an input method may send it: one undo step.
void tst_LongLines::type(const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(m_edit, &press);
}

QByteArray tst_LongLines::saved()
{
    m_edit->Lines()->SaveToFile(path("zapis.txt"));
    return contentsOf(path("zapis.txt"));
}

bool tst_LongLines::shownAsPainted() const
{
    QCoreApplication::processEvents();
    const QRect area(
        m_edit->viewport()->mapTo(m_window.get(), QPoint()), m_edit->viewport()->size());
    const QImage shown = m_window->screen()->grabWindow(m_window->winId()).toImage().copy(area);
    const QImage painted = m_edit->viewport()->grab().toImage();
    return shown == painted.convertToFormat(shown.format());
}

void tst_LongLines::openDividesLongLinesAndSavesThemWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("divisions");
    QTest::newRow("short lines") << QStringLiteral("ala\nma\n\nkota\n") << 0;
    QTest::newRow("one line of prose") << prose(10 * piece, 1) << 9;
    QTest::newRow("no blanks") << QString(5 * piece + 7, u'x') << 5;
    QTest::newRow("between short lines")
        << QStringLiteral("a\n") + prose(3 * piece, 2) + QStringLiteral("\n\nb") << 2;
    QTest::newRow("at the length of a piece") << QString(piece, u'y') << 0;
    QString pairs;
    for (int i = 0; i < 3 * piece; ++i)
        pairs += QStringLiteral("\U0001F600");
    QTest::newRow("surrogate pairs") << pairs << 5;
    QString marks;
    for (int i = 0; i < 2 * piece; ++i)
        marks += QStringLiteral("e\u0301");
    QTest::newRow("combining marks") << marks << 3;
    // The reader hands the text over in pieces of its own.
    QTest::newRow("across read pieces") << QStringLiteral("z\n") + QString(3 << 20, u'q') << -1;
}

void tst_LongLines::openDividesLongLinesAndSavesThemWhole()
{
    QFETCH(QString, text);
    QFETCH(int, divisions);
    open(text);
    const QTextDocument *document = m_edit->document();
    QVERIFY(divisionOffsets(*document).size() >= divisions);
    QCOMPARE(tidinessFault(document), QString());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString piece = block.text();
        QVERIFY(!piece.isEmpty() || !DivisionMark::isDivisionBefore(block));
        QVERIFY(piece.isEmpty() || (!piece.front().isLowSurrogate() && !piece.front().isMark()));
    }
    QCOMPARE(m_edit->plainText(), text);
    QCOMPARE(m_edit->textLength(), text.size());
    QCOMPARE(saved(), fileBytes(text));
}

void tst_LongLines::editsAcrossEveryDivision_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("wordsDivided");
    QTest::addColumn<DivisionEdit>("edit");
    QTest::addColumn<bool>("pieceEnd");
    // Each edit at offset at (at the end of the piece before a division, or at the start of
    // the piece after it) makes the same edit in expected and returns its undo steps.
    const std::pair<const char *, DivisionEdit> edits[] = {
        { "type",
            [this](QString &expected, int at, bool pieceEnd) {
                placeAt(at, pieceEnd);
                type(QStringLiteral("xyż"));
                expected.insert(at, QStringLiteral("xyż"));
                return 1;
            } },
        { "enter",
            [this](QString &expected, int at, bool pieceEnd) {
                placeAt(at, pieceEnd);
                key(Qt::Key_Return);
                expected.insert(at, u'\n');
                return 1;
            } },
        { "backspace",
            [this](QString &expected, int at, bool pieceEnd) {
                placeAt(at, pieceEnd);
                key(Qt::Key_Backspace);
                expected.remove(at - 1, 1);
                return 1;
            } },
        { "delete",
            [this](QString &expected, int at, bool pieceEnd) {
                placeAt(at, pieceEnd);
                key(Qt::Key_Delete);
                expected.remove(at, 1);
                return 1;
            } },
        { "delete by ctrl+d",
            [this](QString &expected, int at, bool pieceEnd) {
                placeAt(at, pieceEnd);
                key(Qt::Key_D, Qt::ControlModifier);
                expected.remove(at, 1);
                return 1;
            } },
        { "select and delete",
            [this](QString &expected, int at, bool) {
                placeAt(at + 5, false, at - 5);
                key(Qt::Key_Delete);
                expected.remove(at - 5, 10);
                return 1;
            } },
        { "select and type",
            [this](QString &expected, int at, bool) {
                placeAt(at - 3, false, at + 4);
                type(QStringLiteral("Q"));
                expected.replace(at - 3, 7, QStringLiteral("Q"));
                return 1;
            } },
        { "cut and paste",
            [this](QString &expected, int at, bool) {
                placeAt(at + 6, false, at - 6);
                keys(QKeySequence::Cut);
                placeAt(at - 100);
                keys(QKeySequence::Paste);
                const QString moved = expected.mid(at - 6, 12);
                expected.remove(at - 6, 12);
                expected.insert(at - 100, moved);
                return 2;
            } },
        { "paste lines over",
            [this](QString &expected, int at, bool) {
                QGuiApplication::clipboard()->setText(QStringLiteral("jeden\ndwa"));
                placeAt(at + 2, false, at - 2);
                keys(QKeySequence::Paste);
                expected.replace(at - 2, 4, QStringLiteral("jeden\ndwa"));
                return 1;
            } },
        { "delete word back",
            [this](QString &expected, int at, bool pieceEnd) {
                placeAt(at, pieceEnd);
                const qsizetype wordStart = wordStartBefore(expected, at);
                key(Qt::Key_Backspace, Qt::ControlModifier);
                expected.remove(wordStart, at - wordStart);
                return 1;
            } },
        { "delete word forward",
            [this](QString &expected, int at, bool pieceEnd) {
                // Before the division from inside the word that it may divide.
                const int from = pieceEnd ? at - 3 : at;
                placeAt(from);
                keys(QKeySequence::DeleteEndOfWord);
                expected.remove(from, wordEndAfter(expected, from) - from);
                return 1;
            } },
        { "delete to line end",
            [this](QString &expected, int at, bool pieceEnd) {
                placeAt(at, pieceEnd);
                keys(QKeySequence::DeleteEndOfLine);
                // At the end of the line, as Qt does in any line, nothing.
                const qsizetype lineEnd = expected.indexOf(u'\n', at);
                expected.remove(at, lineEnd - at);
                return lineEnd == at ? 0 : 1;
            } },
    };
    const std::tuple<const char *, QString, bool> lines[] = {
        { "prose", prose(5 * piece, 3), false },
        { "long words", longWords(5 * piece, 3), true },
    };
    for (const auto &[name, line, wordsDivided] : lines) {
        for (const auto &[editName, edit] : edits) {
            QTest::addRow("%s: %s after the division", name, editName)
                << line << wordsDivided << edit << false;
            QTest::addRow("%s: %s before the division", name, editName)
                << line << wordsDivided << edit << true;
        }
    }
}

// Each edit at each division of a long line and at its end, then undone and redone: the
// text and the saved file are those of the same edit on the plain text.
void tst_LongLines::editsAcrossEveryDivision()
{
    QFETCH(QString, line);
    QFETCH(bool, wordsDivided);
    QFETCH(DivisionEdit, edit);
    QFETCH(bool, pieceEnd);
    const QString original = QStringLiteral("krótki wiersz\n") + line + QStringLiteral("\nkoniec");
    open(original);
    const QList<int> divisions = divisionOffsets(*m_edit->document());
    QVERIFY(divisions.size() >= 4);
    QCOMPARE(std::any_of(divisions.cbegin(), divisions.cend(),
                 [&](int at) { return original[at - 1] != u' ' && original[at] != u' '; }),
        wordsDivided);
    const QList<int> places = divisions + QList<int> { int(original.lastIndexOf(u'\n')) };
    for (const int at : places) {
        QString expected = original;
        const int steps = edit(expected, at, pieceEnd);
        QVERIFY2(m_edit->plainText() == expected, difference(m_edit->plainText(), expected));
        QCOMPARE(tidinessFault(m_edit->document()), QString());
        QCOMPARE(saved(), fileBytes(expected));
        for (int i = 0; i < steps; ++i)
            keys(QKeySequence::Undo);
        QCOMPARE(m_edit->plainText(), original);
        QCOMPARE(saved(), fileBytes(original));
        for (int i = 0; i < steps; ++i)
            keys(QKeySequence::Redo);
        QCOMPARE(m_edit->plainText(), expected);
        QCOMPARE(saved(), fileBytes(expected));
        for (int i = 0; i < steps; ++i)
            keys(QKeySequence::Undo);
        QCOMPARE(m_edit->plainText(), original);
    }
}

// Several hundred edits, undos and redos at random places of a document with long and
// short lines; after each, the saved file is that of the same edits on a plain string.
void tst_LongLines::randomEditsMatchPlainText()
{
    QRandomGenerator random(20261215);
    QString text = QStringLiteral("początek\n") + prose(3 * piece + 300, 4)
        + QStringLiteral("\n\nśrodek\n") + QString(2 * piece + 50, u'x') + QStringLiteral("\nz");
    open(text);
    QStringList history { text };
    qsizetype now = 0;
    for (int step = 0; step < 400; ++step) {
        const int size = int(text.size());
        const int at = random.bounded(size + 1);
        const int kind = random.bounded(10);
        QString next = text;
        QString done;
        bool cutApart = false;
        if (kind == 0 && now > 0) {
            keys(QKeySequence::Undo);
            text = history[--now];
            done = QStringLiteral("undo");
        } else if (kind == 1 && now + 1 < history.size()) {
            keys(QKeySequence::Redo);
            text = history[++now];
            done = QStringLiteral("redo");
        } else {
            if (kind <= 3) {
                placeAt(at, random.bounded(2) == 1);
                const QString typed
                    = random.bounded(4) == 0 ? QStringLiteral("ab cd") : QStringLiteral("ż");
                type(typed);
                next.insert(at, typed);
                done = QStringLiteral("type at %1").arg(at);
            } else if (kind == 4) {
                placeAt(at, random.bounded(2) == 1);
                key(Qt::Key_Return);
                next.insert(at, u'\n');
                done = QStringLiteral("enter at %1").arg(at);
            } else if (kind == 5 && at > 0) {
                placeAt(at, random.bounded(2) == 1);
                key(Qt::Key_Backspace);
                next.remove(at - 1, 1);
                done = QStringLiteral("backspace at %1").arg(at);
            } else if (kind == 6 && at < size) {
                placeAt(at, random.bounded(2) == 1);
                key(Qt::Key_Delete);
                next.remove(at, 1);
                done = QStringLiteral("delete at %1").arg(at);
            } else if (kind == 7) {
                const int end = qMin(size, at + random.bounded(3 * int(piece)));
                placeAt(end, false, at);
                key(Qt::Key_Delete);
                next.remove(at, end - at);
                done = QStringLiteral("delete %1 to %2").arg(at).arg(end);
            } else if (kind == 8) {
                const int end = qMin(size, at + random.bounded(3 * int(piece)));
                placeAt(end, false, at);
                keys(QKeySequence::Cut);
                const QString moved = next.mid(at, end - at);
                next.remove(at, end - at);
                // The cut is an undo step of its own.
                if (end > at) {
                    history.resize(++now);
                    history << next;
                    cutApart = true;
                }
                const int to = random.bounded(int(next.size()) + 1);
                placeAt(to);
                keys(QKeySequence::Paste);
                next.insert(to, moved);
                done = QStringLiteral("move %1 to %2 to %3").arg(at).arg(end).arg(to);
            } else {
                const int end = qMin(size, at + random.bounded(20));
                QGuiApplication::clipboard()->setText(
                    random.bounded(2) ? QStringLiteral("raz\ndwa\n") : QString(2500, u'w'));
                placeAt(end, false, at);
                keys(QKeySequence::Paste);
                next.replace(at, end - at, QGuiApplication::clipboard()->text());
                done = QStringLiteral("paste over %1 to %2").arg(at).arg(end);
            }
            if (next == text && !cutApart)
                continue;
            text = next;
            history.resize(++now);
            history << text;
        }
        QVERIFY2(m_edit->plainText() == text,
            QStringLiteral("step %1, %2: ").arg(step).arg(done).toUtf8()
                + difference(m_edit->plainText(), text));
        QVERIFY2(tidinessFault(m_edit->document()).isEmpty(), qPrintable(done));
        QVERIFY2(saved() == fileBytes(text), qPrintable(done));
        // The layout follows every edit and every undo: its rows stay those of one block.
        const QStringList rows = shownRows(m_edit->document());
        const QStringList expected = rowsOfWholeLines(text, m_edit);
        QVERIFY2(rows == expected, qPrintable(done + u' ' + rowDifference(rows, expected)));
    }
}

void tst_LongLines::typingPastTheLongestPieceDividesIt_data()
{
    QTest::addColumn<bool>("inputMethod");
    QTest::newRow("keys") << false;
    QTest::newRow("input method") << true;
}

// Key by key, or character by character committed by an input method, a piece grows past
// the longest a piece may be and is divided; each undo takes back whole keys, the division
// with the key that made it.
void tst_LongLines::typingPastTheLongestPieceDividesIt()
{
    QFETCH(bool, inputMethod);
    const QString original = prose(3 * piece, 8);
    open(original);
    const int at = divisionOffsets(*m_edit->document()).front() / 2;
    const int piecesBefore = m_edit->document()->blockCount();
    placeAt(at);
    const QString typed = prose(LineDivision::longestPiece, 9);
    for (const QChar c : typed) {
        if (inputMethod) {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(m_edit, &commit);
        } else {
            type(QString(c));
        }
    }
    QCOMPARE(m_edit->plainText(), QString(original).insert(at, typed));
    QVERIFY(m_edit->document()->blockCount() > piecesBefore);
    QCOMPARE(tidinessFault(m_edit->document()), QString());
    qsizetype left = typed.size();
    while (left > 0) {
        keys(QKeySequence::Undo);
        const QString shown = m_edit->plainText();
        const qsizetype now = shown.size() - original.size();
        QVERIFY(now < left);
        QVERIFY2(
            shown == QString(original).insert(at, typed.left(now)), difference(shown, original));
        QCOMPARE(tidinessFault(m_edit->document()), QString());
        QCOMPARE(saved(), fileBytes(shown));
        left = now;
    }
    QCOMPARE(m_edit->document()->blockCount(), piecesBefore);
    while (m_edit->document()->isRedoAvailable())
        keys(QKeySequence::Redo);
    QCOMPARE(m_edit->plainText(), QString(original).insert(at, typed));
    QCOMPARE(saved(), fileBytes(m_edit->plainText()));
}

void tst_LongLines::keysMoveOneCharacterAcrossDivisions()
{
    const QString text = prose(3 * piece, 5);
    open(text);
    const int at = divisionOffsets(*m_edit->document()).front();
    for (const bool pieceEnd : { false, true }) {
        placeAt(at, pieceEnd);
        key(Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(selected(), text.mid(at, 1));
        placeAt(at, pieceEnd);
        key(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(selected(), text.mid(at - 1, 1));
    }
    placeAt(at - 2);
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_Right);
    key(Qt::Key_Backspace);
    QCOMPARE(m_edit->plainText(), QString(text).remove(at + 1, 1));
}

void tst_LongLines::wordKeysMoveOverDividedWords_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<bool>("selecting");
    QTest::newRow("next word") << true << false;
    QTest::newRow("previous word") << false << false;
    QTest::newRow("select next word") << true << true;
    QTest::newRow("select previous word") << false << true;
}

// From inside a word a division divides, Ctrl+Right and Ctrl+Left, with or without Shift,
// go where they go in the plain text.
void tst_LongLines::wordKeysMoveOverDividedWords()
{
    QFETCH(bool, forward);
    QFETCH(bool, selecting);
    const QString text = longWords(5 * piece, 13);
    open(text);
    int divided = 0;
    for (const int at : divisionOffsets(*m_edit->document())) {
        if (text[at - 1] == u' ' || text[at] == u' ')
            continue;
        ++divided;
        const int from = forward ? at - 3 : at + 3;
        const int to = int(forward ? wordEndAfter(text, from) : wordStartBefore(text, from));
        placeAt(from);
        const Qt::KeyboardModifiers shift = selecting ? Qt::ShiftModifier : Qt::NoModifier;
        key(forward ? Qt::Key_Right : Qt::Key_Left, Qt::ControlModifier | shift);
        if (!selecting)
            key(Qt::Key_Right, Qt::ShiftModifier);
        const QString expected
            = selecting ? text.mid(qMin(from, to), qAbs(to - from)) : text.mid(to, 1);
        QVERIFY2(selected() == expected, difference(selected(), expected));
    }
    QVERIFY(divided >= 2);
}

void tst_LongLines::tripleClickSelectsTheWholeLine_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("division");
    QTest::newRow("short line") << 3 << -1;
    QTest::newRow("first piece") << 50 << -1;
    QTest::newRow("piece in the middle") << 20 << 1;
    QTest::newRow("last piece") << -20 << -1;
    QTest::newRow("last line") << 1 << -2;
}

// Three clicks select the line as Qt does, with the line break after it, whichever piece of
// it they fall on; a copy of it has no other break.
void tst_LongLines::tripleClickSelectsTheWholeLine()
{
    QFETCH(int, offset);
    QFETCH(int, division);
    const QString line = prose(4 * piece, 10);
    const QString text = QStringLiteral("krótki wiersz\n") + line + QStringLiteral("\nkoniec");
    open(text);
    const int lineStart = int(text.indexOf(u'\n')) + 1;
    const int lineEnd = int(text.lastIndexOf(u'\n'));
    int at = offset;
    if (division >= 0)
        at += divisionOffsets(*m_edit->document()).at(division);
    else if (offset < 0 || division == -2)
        at += lineEnd;
    QString expected = line + u'\n';
    if (at < lineStart)
        expected = text.left(lineStart);
    else if (at > lineEnd)
        expected = text.mid(lineEnd + 1);
    placeAt(at);
    m_edit->ensureCursorVisible();
    const QPoint point = m_edit->cursorRect().center();
    // Qt takes a press soon after a double click, close to it, as the third click; no
    // event is handled between these, so the double click's time cannot run out.
    QTest::mouseDClick(m_edit->viewport(), Qt::LeftButton, {}, point);
    QTest::mousePress(m_edit->viewport(), Qt::LeftButton, {}, point);
    // The mouse moves on within the line, which the selection may have scrolled.
    QTextCursor inLine = m_edit->textCursor();
    inLine.setPosition(inLine.selectionEnd() - 2);
    const QPoint moved = m_edit->cursorRect(inLine).center();
    QTest::mouseMove(m_edit->viewport(), moved);
    QTest::mouseRelease(m_edit->viewport(), Qt::LeftButton, {}, moved);
    QVERIFY2(selected() == expected, difference(selected(), expected));
    m_edit->CopyToClipboard();
    QVERIFY2(QGuiApplication::clipboard()->text() == expected,
        difference(QGuiApplication::clipboard()->text(), expected));
}

void tst_LongLines::inputMethodCommitIsOneUndoStep_data()
{
    QTest::addColumn<QString>("preeditBefore");
    QTest::addColumn<QString>("preeditAfter");
    QTest::addColumn<int>("replaced");
    QTest::newRow("commit") << QString() << QString() << 0;
    QTest::newRow("commit of a preedit") << QStringLiteral("żó") << QString() << 0;
    QTest::newRow("commit and a new preedit") << QString() << QStringLiteral("źd") << 0;
    QTest::newRow("commit over text before") << QString() << QString() << 3;
}

// An input method's commit that makes a piece too long is undone and redone in one step,
// the division it makes with it; a preedit after it is still shown.
void tst_LongLines::inputMethodCommitIsOneUndoStep()
{
    QFETCH(QString, preeditBefore);
    QFETCH(QString, preeditAfter);
    QFETCH(int, replaced);
    const QString original = prose(3 * piece, 11);
    open(original);
    const int at = divisionOffsets(*m_edit->document()).front() / 2;
    const int piecesBefore = m_edit->document()->blockCount();
    placeAt(at);
    if (!preeditBefore.isEmpty()) {
        QInputMethodEvent composing(preeditBefore, {});
        QApplication::sendEvent(m_edit, &composing);
    }
    const QString committed = prose(LineDivision::longestPiece - piece / 2, 12);
    QInputMethodEvent commit(preeditAfter, {});
    commit.setCommitString(committed, -replaced, replaced);
    QApplication::sendEvent(m_edit, &commit);
    QCOMPARE(m_edit->textCursor().block().layout()->preeditAreaText(), preeditAfter);
    if (!preeditAfter.isEmpty()) {
        QInputMethodEvent ending;
        QApplication::sendEvent(m_edit, &ending);
    }
    const QString expected = QString(original).replace(at - replaced, replaced, committed);
    QVERIFY2(m_edit->plainText() == expected, difference(m_edit->plainText(), expected));
    QVERIFY(m_edit->document()->blockCount() > piecesBefore);
    QCOMPARE(tidinessFault(m_edit->document()), QString());
    QCOMPARE(saved(), fileBytes(expected));
    keys(QKeySequence::Undo);
    QVERIFY2(m_edit->plainText() == original, difference(m_edit->plainText(), original));
    QCOMPARE(saved(), fileBytes(original));
    QCOMPARE(m_edit->document()->blockCount(), piecesBefore);
    keys(QKeySequence::Redo);
    QCOMPARE(m_edit->plainText(), expected);
    QCOMPARE(saved(), fileBytes(expected));
}

void tst_LongLines::copyAcrossDivisionHasNoBreak()
{
    const QString text = prose(3 * piece, 6);
    open(text);
    const int at = divisionOffsets(*m_edit->document()).front();
    placeAt(at + 10, false, at - 10);
    m_edit->CopyToClipboard();
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(copied->text(), text.mid(at - 10, 20));
    QTextDocument formatted;
    formatted.setHtml(copied->html());
    QCOMPARE(formatted.toPlainText(), text.mid(at - 10, 20));

    m_edit->SelectAll();
    m_edit->CopyToClipboard();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

// A tidying that fails (the application's backstop catches what it throws) closes its undo
// step, and the next edit is tidied again.
void tst_LongLines::failedTidyingLeavesUndoAndTidyingWorking()
{
    auto *failing = new FailingTidyEdit(m_window.get());
    failing->setGeometry(m_edit->geometry());
    m_edit->hide();
    m_edit = failing;
    failing->show();
    failing->setFocus();
    const QString line = prose(3 * piece, 13);
    open(line);
    const QString first = prose(piece * 2 / 3, 14);
    placeAt(10);
    failing->failNext = true;
    type(first);
    QVERIFY(!failing->failNext);
    QCOMPARE(m_edit->plainText(), QString(line).insert(10, first));
    QCOMPARE(tidinessFault(m_edit->document()), QString());

    const QString second = prose(piece * 2 / 3, 15);
    const int at = int(m_edit->plainText().size()) - 10;
    placeAt(at);
    type(second);
    QCOMPARE(m_edit->plainText(), QString(line).insert(10, first).insert(at, second));
    QCOMPARE(tidinessFault(m_edit->document()), QString());
    keys(QKeySequence::Undo);
    QCOMPARE(m_edit->plainText(), QString(line).insert(10, first));
    keys(QKeySequence::Undo);
    QCOMPARE(m_edit->plainText(), line);
    QCOMPARE(saved(), fileBytes(line));
}

void tst_LongLines::pasteDividesLongTextInOneUndoStep()
{
    open(QStringLiteral("ala\nkot"));
    const QString pasted = prose(7 * piece, 7);
    for (const bool formatted : { false, true }) {
        auto *data = new QMimeData;
        data->setText(pasted);
        if (formatted)
            data->setHtml(QStringLiteral("<b>") + pasted.toHtmlEscaped() + QStringLiteral("</b>"));
        QGuiApplication::clipboard()->setMimeData(data);
        placeAt(2);
        m_edit->PasteFromClipboard();
        const QString expected = QStringLiteral("al") + pasted + QStringLiteral("a\nkot");
        QVERIFY2(m_edit->plainText() == expected, difference(m_edit->plainText(), expected));
        QCOMPARE(tidinessFault(m_edit->document()), QString());
        QVERIFY(divisionOffsets(*m_edit->document()).size() >= 6);
        QCOMPARE(saved(), fileBytes(expected));
        keys(QKeySequence::Undo);
        QCOMPARE(m_edit->plainText(), QStringLiteral("ala\nkot"));
        QCOMPARE(m_edit->document()->blockCount(), 2);
    }
}

// The limit holds characters: divisions take none of its room.
void tst_LongLines::textLimitCountsNoDivisions()
{
    QVERIFY(m_edit->textLimit() < TRichEdit::raisedTextLimit);
    QGuiApplication::clipboard()->setText(QString(m_edit->textLimit() + 100, u'r'));
    m_edit->PasteFromClipboard();
    QVERIFY(!divisionOffsets(*m_edit->document()).isEmpty());
    QCOMPARE(m_edit->textLength(), m_edit->textLimit());
    QCOMPARE(m_edit->plainText(), QString(m_edit->textLimit(), u'r'));
    type(QStringLiteral("s"));
    QCOMPARE(m_edit->textLength(), m_edit->textLimit());
    placeAt(100, false, 99);
    type(QStringLiteral("t"));
    QCOMPARE(m_edit->plainText().mid(99, 1), QStringLiteral("t"));
    QCOMPARE(m_edit->textLength(), m_edit->textLimit());
}

// Every row of a long run without blanks fits the edit area.
void tst_LongLines::lineWithoutBlanksWrapsWithinTheWidth()
{
    open(QString(1 << 20, u'Q'));
    const qreal width = m_edit->viewport()->width();
    int rows = 0;
    QAbstractTextDocumentLayout *layouts = m_edit->document()->documentLayout();
    for (QTextBlock block = m_edit->document()->begin(); block.isValid(); block = block.next()) {
        layouts->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            QVERIFY(layout->lineAt(i).naturalTextWidth() <= width);
            ++rows;
        }
    }
    QVERIFY(rows > (1 << 20) / 200);
}

void tst_LongLines::rowsFlowAsInOneBlock_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("runEnds");
    QTest::newRow("prose") << prose(12 * piece, 3) << true;
    QTest::newRow("no blanks") << QString(6 * piece + 11, u'x') << true;
    QTest::newRow("a run without blanks in prose")
        << prose(2 * piece, 4) + QString(3 * piece, u'w') + prose(2 * piece, 5) << true;
    QTest::newRow("between short lines")
        << QStringLiteral("a\n") + prose(5 * piece, 6) + QStringLiteral("\n\nb") << true;
    // On another Qt than the program was built with, the pieces end no shaping runs.
    QTest::newRow("prose, no run ends set") << prose(12 * piece, 3) << false;
    QTest::newRow("between short lines, no run ends set")
        << QStringLiteral("a\n") + prose(5 * piece, 6) + QStringLiteral("\n\nb") << false;
}

// A divided line shows the rows it would show as one block: no row ends early at a
// division, whatever the width, and after edits and their undoing.
void tst_LongLines::rowsFlowAsInOneBlock()
{
    QFETCH(QString, text);
    QFETCH(bool, runEnds);
    std::optional<ShapingRuns::Refusal> noRunEnds;
    if (!runEnds)
        noRunEnds.emplace();
    open(text);
    const QTextDocument *document = m_edit->document();
    QVERIFY(!divisionOffsets(*document).isEmpty());
    auto check = [&](const QString &now) {
        const QStringList shown = shownRows(document);
        const QStringList expected = rowsOfWholeLines(now, m_edit);
        return shown == expected ? QByteArray() : rowDifference(shown, expected);
    };
    QCOMPARE(check(text), QByteArray());
    m_edit->resize(413, 465);
    QCOMPARE(check(text), QByteArray());

    const int middle = divisionOffsets(*document).at(0) + piece / 2;
    placeAt(middle);
    type(QStringLiteral("wstawka "));
    QString edited = text;
    edited.insert(middle, QStringLiteral("wstawka "));
    QCOMPARE(check(edited), QByteArray());
    placeAt(divisionOffsets(*document).at(1) - 3, false, divisionOffsets(*document).at(0) + 5);
    key(Qt::Key_Delete);
    QCOMPARE(check(m_edit->plainText()), QByteArray());
    m_edit->undo();
    m_edit->undo();
    QCOMPARE(m_edit->plainText(), text);
    QCOMPARE(check(text), QByteArray());
    m_edit->resize(980, 465);
    QCOMPARE(check(text), QByteArray());
}

void tst_LongLines::sharedRowsTakeClicksAndKeysAsOneBlock_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("prose") << prose(8 * piece, 7);
    QTest::newRow("no blanks") << QString(8 * piece, u'm');
}

// On a row that two pieces share, a click, Up, Down, Home and End (and their Shift forms)
// put the caret where Qt's own edit area puts it in the line laid out whole.
void tst_LongLines::sharedRowsTakeClicksAndKeysAsOneBlock()
{
    QFETCH(QString, text);
    open(text);
    m_window->resize(1000, 500);
    m_edit->resize(980, 465);
    QPlainTextEdit whole(m_window.get());
    QVERIFY(showBeside(whole, text));
    const QTextDocument *document = m_edit->document();
    auto offset = [&] { return offsetOf(document, m_edit->textCursor().position()); };
    auto anchor = [&] { return offsetOf(document, m_edit->textCursor().anchor()); };

    int shared = 0;
    for (QTextBlock next = document->begin(); next.isValid(); next = next.next()) {
        document->documentLayout()->blockBoundingRect(next);
        if (!LineFlowLayout::sharesRow(next))
            continue;
        QTextCursor join(next);
        const QRect caret = m_edit->cursorRect(join);
        if (caret.bottom() > m_edit->viewport()->height())
            break;
        ++shared;
        const int rowHeight = caret.height();
        const QPoint row(caret.left(), caret.center().y());
        const QList<QPoint> points { row + QPoint(10, 0), row - QPoint(10, 0),
            QPoint(m_edit->viewport()->width() - 3, row.y()) };
        for (const QPoint &point : points) {
            QTest::mouseClick(m_edit->viewport(), Qt::LeftButton, {}, point);
            QTest::mouseClick(whole.viewport(), Qt::LeftButton, {}, point);
            QVERIFY2(offset() == whole.textCursor().position(),
                qPrintable(QStringLiteral("click at %1,%2").arg(point.x()).arg(point.y())));
        }
        auto drag = [](QWidget *area, QPoint from, QPoint to) {
            QTest::mousePress(area, Qt::LeftButton, {}, from);
            QMouseEvent move(QEvent::MouseMove, to, area->mapToGlobal(to), Qt::NoButton,
                Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(area, &move);
            QTest::mouseRelease(area, Qt::LeftButton, {}, to);
        };
        auto sameSelection = [&] {
            return offset() == whole.textCursor().position()
                && anchor() == whole.textCursor().anchor();
        };
        drag(m_edit->viewport(), row - QPoint(40, rowHeight), row + QPoint(20, 0));
        drag(whole.viewport(), row - QPoint(40, rowHeight), row + QPoint(20, 0));
        QVERIFY2(sameSelection(), "drag into the next piece");
        drag(m_edit->viewport(), row + QPoint(20, 0), row - QPoint(40, -rowHeight));
        drag(whole.viewport(), row + QPoint(20, 0), row - QPoint(40, -rowHeight));
        QVERIFY2(sameSelection(), "drag from the next piece");
        struct Step
        {
            QPoint from;
            QKeySequence keys;
        };
        const QList<Step> steps {
            { row + QPoint(10, 0), QKeySequence(Qt::Key_Up) },
            { row + QPoint(10, 0), QKeySequence(Qt::Key_Down) },
            { row - QPoint(10, 0), QKeySequence(Qt::Key_Up) },
            { row - QPoint(10, 0), QKeySequence(Qt::Key_Down) },
            { row + QPoint(10, -rowHeight), QKeySequence(Qt::Key_Down) },
            { row - QPoint(10, -rowHeight), QKeySequence(Qt::Key_Up) },
            { row + QPoint(10, 0), QKeySequence(Qt::Key_Home) },
            { row - QPoint(10, 0), QKeySequence(Qt::Key_End) },
            { row + QPoint(10, 0), QKeySequence(Qt::SHIFT | Qt::Key_Home) },
            { row - QPoint(10, 0), QKeySequence(Qt::SHIFT | Qt::Key_End) },
            { row + QPoint(10, 0), QKeySequence(Qt::SHIFT | Qt::Key_Up) },
            { row - QPoint(10, 0), QKeySequence(Qt::SHIFT | Qt::Key_Down) },
        };
        for (const Step &step : steps) {
            QTest::mouseClick(m_edit->viewport(), Qt::LeftButton, {}, step.from);
            QTest::mouseClick(whole.viewport(), Qt::LeftButton, {}, step.from);
            QCOMPARE(offset(), whole.textCursor().position());
            keys(step.keys);
            QTest::keySequence(&whole, step.keys);
            QVERIFY2(offset() == whole.textCursor().position()
                    && anchor() == whole.textCursor().anchor(),
                qPrintable(QStringLiteral("%1 from %2,%3: %4/%5 instead of %6/%7")
                               .arg(step.keys.toString())
                               .arg(step.from.x())
                               .arg(step.from.y())
                               .arg(anchor())
                               .arg(offset())
                               .arg(whole.textCursor().anchor())
                               .arg(whole.textCursor().position())));
        }
        for (const QPoint &point : points) {
            QTest::mouseDClick(m_edit->viewport(), Qt::LeftButton, {}, point);
            QTest::mouseDClick(whole.viewport(), Qt::LeftButton, {}, point);
            QVERIFY2(sameSelection(),
                qPrintable(QStringLiteral("double click at %1,%2").arg(point.x()).arg(point.y())));
            // A word may reach far: both back to the top.
            for (QPlainTextEdit *area :
                std::initializer_list<QPlainTextEdit *> { m_edit, &whole }) {
                area->moveCursor(QTextCursor::Start);
                area->verticalScrollBar()->setValue(0);
            }
        }
    }
    QVERIFY(shared >= 2);
}

// Up from the row below a shared row that is scrolled out of sight brings that row in.
void tst_LongLines::caretMovedOntoSharedRowIsShown()
{
    open(prose(6 * piece, 8));
    QTextBlock next = m_edit->document()->begin();
    for (; next.isValid() && !LineFlowLayout::sharesRow(next); next = next.next())
        m_edit->document()->documentLayout()->blockBoundingRect(next);
    QVERIFY(next.isValid());
    m_edit->verticalScrollBar()->setValue(next.firstLineNumber() + 1);
    const QRect join = m_edit->cursorRect(QTextCursor(next));
    QVERIFY(join.bottom() <= 0);
    QTest::mouseClick(m_edit->viewport(), Qt::LeftButton, {},
        QPoint(join.left() + 20, join.center().y() + join.height()));
    QVERIFY(m_edit->cursorRect().top() >= 0);
    key(Qt::Key_Up);
    QCOMPARE(m_edit->textCursor().block(), next);
    QVERIFY(m_edit->cursorRect().top() >= 0);
}

// What the screen shows after each edit is what a full repaint shows: the rows that an
// edit on a shared row changes, in either piece, are repainted.
void tst_LongLines::editsRepaintWhatTheyChange()
{
    // A caret that does not blink is the same in both pictures.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    const auto restore = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
    open(prose(6 * piece, 10));
    QTextBlock next = m_edit->document()->begin();
    for (; next.isValid() && !LineFlowLayout::sharesRow(next); next = next.next())
        m_edit->document()->documentLayout()->blockBoundingRect(next);
    QVERIFY(next.isValid());
    const QRect join = m_edit->cursorRect(QTextCursor(next));
    auto shownMatchesPainted = [this] { return shownAsPainted(); };
    QVERIFY(shownMatchesPainted());
    for (const int dx : { 15, -15 }) {
        QTest::mouseClick(m_edit->viewport(), Qt::LeftButton, {}, join.center() + QPoint(dx, 0));
        type(QStringLiteral("ab"));
        QVERIFY2(shownMatchesPainted(), "typed");
        key(Qt::Key_Backspace);
        QVERIFY2(shownMatchesPainted(), "deleted");
        type(QString(200, u'z'));
        QVERIFY2(shownMatchesPainted(), "a row more");
        m_edit->undo();
        QVERIFY2(shownMatchesPainted(), "undone");
    }
}

void tst_LongLines::editsRepaintPiecesWhoseRunsMove_data()
{
    QTest::addColumn<Input>("edit");
    QTest::newRow("a letter typed") << typed(QStringLiteral("x"));
    QTest::newRow("a word typed") << typed(QStringLiteral("xyz "));
    QTest::newRow("a letter deleted") << pressed(Qt::Key_Backspace);
}

// An edit moves the ends of the runs Qt shapes the line in, where glyphs do not kern, in
// every piece after it: a piece further down whose rows flow as before is repainted too.
void tst_LongLines::editsRepaintPiecesWhoseRunsMove()
{
    QFETCH(Input, edit);
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    const auto restore = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
    inProgramFont()(m_edit);
    m_window->resize(730, 800);
    m_edit->resize(721, 780);
    // A strongly kerned pair across the end of the first run, which the edit moves.
    QString text = prose(5 * piece, 43);
    text.replace(4095, 2, QStringLiteral("To"));
    open(text);
    placeAt(piece + piece / 2);
    QTextCursor runEnd(m_edit->document());
    runEnd.setPosition(positionOf(m_edit->document(), 4096));
    QVERIFY(m_edit->cursorRect(runEnd).bottom() < m_edit->viewport()->height());
    QVERIFY(shownAsPainted());
    edit(m_edit);
    QVERIFY2(shownAsPainted(), "edited");
    m_edit->undo();
    QVERIFY2(shownAsPainted(), "undone");
}

// Page Down and Page Up turn a page of a long line, the caret staying where it is shown.
void tst_LongLines::pageKeysKeepTheCaretInPlace()
{
    open(prose(40 * piece, 9));
    const int rowHeight = m_edit->fontMetrics().lineSpacing();
    const int rows = m_edit->viewport()->height() / rowHeight;
    const QPoint start(300, 5 * rowHeight + rowHeight / 2);
    QTest::mouseClick(m_edit->viewport(), Qt::LeftButton, {}, start);
    const QRect caret = m_edit->cursorRect();
    const int first = offsetOf(m_edit->document(), m_edit->textCursor().position());
    for (int page = 0; page < 6; ++page) {
        const int before = offsetOf(m_edit->document(), m_edit->textCursor().position());
        key(Qt::Key_PageDown);
        const int after = offsetOf(m_edit->document(), m_edit->textCursor().position());
        QVERIFY(qAbs(m_edit->cursorRect().center().y() - caret.center().y()) < rowHeight);
        QVERIFY(qAbs(m_edit->cursorRect().left() - caret.left()) < 3 * rowHeight);
        // A page of rows of at least 60 characters each, less a row for a partly shown one.
        QVERIFY2(after - before > (rows - 1) * 60, qPrintable(QString::number(after - before)));
    }
    for (int page = 0; page < 6; ++page)
        key(Qt::Key_PageUp);
    QCOMPARE(offsetOf(m_edit->document(), m_edit->textCursor().position()), first);
}

// The one user-data slot of a piece may hold another owner's data: the layout leaves it
// there, and the rows are still those of one block.
void tst_LongLines::userDataOfOthersIsKept()
{
    // The document outlives this function (the edit area goes in cleanup()): the flag too.
    struct Tracked : QTextBlockUserData
    {
        explicit Tracked(std::shared_ptr<bool> gone)
            : gone(std::move(gone))
        { }
        ~Tracked() override { *gone = true; }
        std::shared_ptr<bool> gone;
    };
    const QString text = prose(4 * piece, 16);
    open(text);
    QTextDocument *document = m_edit->document();
    QTextBlock second = document->begin().next();
    QVERIFY(DivisionMark::isDivisionBefore(second));
    const auto gone = std::make_shared<bool>(false);
    auto *tracked = new Tracked(gone);
    second.setUserData(tracked);
    m_edit->resize(413, 465);
    QCOMPARE(shownRows(document), rowsOfWholeLines(text, m_edit));
    placeAt(divisionOffsets(*document).at(0) + 3);
    type(QStringLiteral("xyz "));
    QString typed = text;
    typed.insert(divisionOffsets(*document).at(0) + 3, QStringLiteral("xyz "));
    QCOMPARE(shownRows(document), rowsOfWholeLines(typed, m_edit));
    QVERIFY(!*gone);
    QCOMPARE(document->begin().next().userData(), tracked);
}

void tst_LongLines::sharedRowsLookAsOneBlock_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to"); // -1: the first division
    QTest::addColumn<bool>("programFont");
    const QString text = prose(8 * piece, 7);
    QTest::newRow("prose") << text << 900 << 1200 << false;
    QTest::newRow("no blanks") << QString(8 * piece, u'm') << 900 << 1200 << false;
    QTest::newRow("prose, selected up to a division") << text << 900 << -1 << false;
    // Glyphs reach past their advance: where a row is shared, one piece's selected
    // background must not cover the glyphs of the other.
    QTest::newRow("program's font, prose, all selected") << text << 0 << 8 * piece << true;
    // Every piece starts with a j, whose tail reaches left of where it starts.
    QTest::newRow("program's font, pieces starting with j, all selected")
        << QStringLiteral("jaj ").repeated(8 * piece / 4) << 0 << 8 * piece / 4 * 4 - 1 << true;
    QTest::newRow("program's font, prose, selected up to a division") << text << 900 << -1 << true;
}

// The edit area paints a divided line as Qt paints it whole, the selection and a row cut
// off at the bottom included.
void tst_LongLines::sharedRowsLookAsOneBlock()
{
    QFETCH(QString, text);
    QFETCH(bool, programFont);
    if (programFont)
        inProgramFont()(m_edit);
    open(text);
    QPlainTextEdit whole(m_window.get());
    layOutLike(whole, *m_edit);
    // Both without the focus, the selection shown as where there is one.
    QPalette colours = m_edit->palette();
    for (const auto role : { QPalette::Highlight, QPalette::HighlightedText })
        colours.setBrush(QPalette::Inactive, role, colours.brush(QPalette::Active, role));
    m_edit->setPalette(colours);
    whole.setPalette(colours);
    whole.setPlainText(text);
    whole.show();
    QVERIFY(QTest::qWaitForWindowExposed(&whole));
    m_edit->clearFocus();
    QFETCH(int, from);
    QFETCH(int, to);
    if (to < 0)
        to = divisionOffsets(*m_edit->document()).at(0);
    placeAt(to, false, from);
    QTextCursor selection(whole.document());
    selection.setPosition(from);
    selection.setPosition(to, QTextCursor::KeepAnchor);
    whole.setTextCursor(selection);
    m_edit->verticalScrollBar()->setValue(0);
    whole.verticalScrollBar()->setValue(0);
    // The whole area, and a part of each row that pieces share, as a blink of the caret
    // or a typed key has it painted.
    QList<QRect> areas { QRect() };
    for (QTextBlock block = m_edit->document()->begin(); block.isValid(); block = block.next()) {
        m_edit->document()->documentLayout()->blockBoundingRect(block);
        if (LineFlowLayout::sharesRow(block))
            areas << m_edit->cursorRect(QTextCursor(block)).adjusted(-30, 0, 30, 0);
    }
    auto painted = [](QWidget *area, const QRect &part) {
        QImage image(area->size(), QImage::Format_RGB32);
        image.fill(Qt::green);
        area->render(&image, QPoint(), part.isNull() ? QRegion(area->rect()) : QRegion(part));
        return image;
    };
    const int row = m_edit->fontMetrics().lineSpacing();
    for (int height = 380; height < 380 + 2 * row; height += 2) {
        m_edit->resize(721, height);
        whole.setGeometry(m_edit->geometry());
        for (const QRect &area : areas) {
            if (area.bottom() >= m_edit->viewport()->height())
                continue;
            const QImage shown = painted(m_edit->viewport(), area);
            const QImage expected = painted(whole.viewport(), area);
            if (shown != expected) {
                shown.save(path("shown.png"));
                expected.save(path("expected.png"));
                m_folder->setAutoRemove(false);
                QFAIL(qPrintable(
                    QStringLiteral("height %1: see %2").arg(height).arg(m_folder->path())));
            }
        }
    }
    QVERIFY(areas.size() > 2);
}

void tst_LongLines::inputActsAsInOneBlock_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Input>("input");
    const QString between
        = shortLines().left(200) + u'\n' + prose(5000, 12) + u'\n' + shortLines().right(300);
    const QString longLine = prose(140 * 1024, 13);
    const Input toEnd = pressed(QKeySequence::MoveToEndOfDocument);
    for (int ups = 1; ups <= 6; ++ups) {
        QTest::addRow("Up x%d from the end", ups)
            << between << inTurn({ toEnd, pressed(Qt::Key_Up, ups), typed(QStringLiteral("x")) });
        QTest::addRow("Shift+Up x%d from the end", ups)
            << between
            << inTurn({ toEnd, pressed(Qt::SHIFT | Qt::Key_Up, ups), typed(QStringLiteral("x")) });
    }
    // The jump lands in a piece laid out so far only for the scroll bar's measure.
    for (int ups : { 1, 4 })
        QTest::addRow("Up x%d from the end of a long line", ups)
            << longLine << inTurn({ toEnd, pressed(Qt::Key_Up, ups), typed(QStringLiteral("x")) });
    QTest::newRow("Select All from the menu, Up in a long line")
        << longLine
        << inTurn({ selectedAllFromMenu(), pressed(Qt::Key_Up), typed(QStringLiteral("x")) });
    // So may a caret or selection a screen reader puts in the line.
    const int end = longLine.size();
    for (const auto &[from, to] : { std::pair { end, end }, { 100, end }, { 70000, 70000 } })
        QTest::addRow("a screen reader selects %d-%d in a long line, Up", from, to)
            << longLine
            << inTurn({ placedByScreenReader(from, to), pressed(Qt::Key_Up),
                   typed(QStringLiteral("x")) });
    for (int downs = 1; downs <= 12; downs += 3)
        QTest::addRow("click, Down x%d in a long line", downs)
            << longLine
            << inTurn({ clicked({ 300, 200 }), pressed(Qt::Key_Down, downs),
                   typed(QStringLiteral("x")) });
    // Runs of Up and Down over shared rows and on: Qt aims at the part of a pixel where the
    // run began, which may lie between two characters' middles within a pixel.
    const struct
    {
        QPoint click;
        Qt::Key key;
    } runs[] = { { { 684, 228 }, Qt::Key_Down }, { { 300, 306 }, Qt::Key_Up },
        { { 650, 319 }, Qt::Key_Down }, { { 500, 345 }, Qt::Key_Up },
        { { 500, 423 }, Qt::Key_Up } };
    for (const auto &run : runs)
        QTest::addRow("program's font, click at %d,%d, %s x10", run.click.x(), run.click.y(),
            run.key == Qt::Key_Up ? "Up" : "Down")
            << between << inTurn({ inProgramFont(), clicked(run.click), pressed(run.key, 10) });
    // Undone, Ctrl+K brings the rest of the line back, the caret after it and below the
    // view: Qt scrolls it into view, however the pieces were laid out when it judged.
    for (const QPoint word : { QPoint(300, 98), QPoint(100, 150), QPoint(500, 124) })
        QTest::addRow("program's font, double click at %d,%d, Ctrl+K, undo", word.x(), word.y())
            << between
            << inTurn({ inProgramFont(), clicked(word, true),
                   pressed(QKeySequence::DeleteEndOfLine), pressed(QKeySequence::Undo) });
    // Select All leaves the view where it was, the caret at the end below it.
    QTest::newRow("select all in a long document")
        << between + u'\n' + between << pressed(QKeySequence::SelectAll);
    QTest::newRow("jump to the end") << longLine << toEnd;
    QTest::newRow("jump to the end, click, Return")
        << longLine << inTurn({ toEnd, clicked({ 350, 300 }), pressed(Qt::Key_Return) });
    QTest::newRow("undo that restores a long line")
        << longLine
        << inTurn({ pressed(QKeySequence::SelectAll), typed(QStringLiteral("z")),
               pressed(QKeySequence::Undo), clicked({ 350, 300 }), pressed(Qt::Key_Return) });
    // The view's rows taken away up to the end: Qt's own edit keeps the part of a pixel its
    // last scroll left over.
    for (const QPoint to : { QPoint(327, 8), QPoint(100, 30), QPoint(600, 60) }) {
        const Input replaceToTheEnd = inTurn({ pressed(QKeySequence::SelectEndOfDocument),
            clicked(to, false, Qt::ShiftModifier), typed(QStringLiteral("ziemia")) });
        QTest::addRow("select to the end, Shift+click at %d,%d, type", to.x(), to.y())
            << longLine << replaceToTheEnd;
        QTest::addRow(
            "select to the end after short lines, Shift+click at %d,%d, type", to.x(), to.y())
            << shortLines() + u'\n' + longLine << replaceToTheEnd;
    }
    // The same in a later line, whose block Qt's own edit keeps, its top line past the end.
    for (const QPoint at : { QPoint(712, 418), QPoint(300, 200) })
        QTest::addRow("program's font, after a short line, click at %d,%d, select to the end, "
                      "Return",
            at.x(), at.y())
            << QStringLiteral("Krótka linia.\n") + longLine
            << inTurn({ inProgramFont(), clicked(at), pressed(QKeySequence::SelectEndOfDocument),
                   pressed(Qt::Key_Return) });
    QTest::newRow("program's font, jump to the end, click, Shift+click on the top row, type")
        << longLine
        << inTurn({ inProgramFont(), pressed(QKeySequence::SelectEndOfDocument),
               clicked({ 220, 155 }), clicked({ 327, 8 }, false, Qt::ShiftModifier),
               typed(QStringLiteral("ziemia")) });
    QTest::newRow("blanks typed over a word, Shift+End, Return")
        << between
        << inTurn({ clicked({ 200, 100 }, true), typed(QStringLiteral("t  ")),
               pressed(Qt::SHIFT | Qt::Key_End), pressed(Qt::Key_Return) });
    const Input ctrlK = inTurn({ typed(QStringLiteral("blbks ")),
        pressed(Qt::SHIFT | Qt::Key_Left, 4), pressed(QKeySequence::DeleteEndOfLine),
        pressed(Qt::Key_Up), pressed(Qt::SHIFT | Qt::Key_Home),
        pressed(QKeySequence::DeleteEndOfWord), pressed(Qt::Key_Delete), clicked({ 100, 40 }),
        clicked({ 250, 60 }), pressed(QKeySequence::Undo, 3) });
    QTest::newRow("Ctrl+K with a selection, short lines") << shortLines() << ctrlK;
    QTest::newRow("Ctrl+K with a selection, long line") << between << ctrlK;
    QTest::newRow("Ctrl+K with a selection to the left")
        << shortLines()
        << inTurn({ clicked({ 30, 20 }), pressed(Qt::SHIFT | Qt::Key_Left, 2),
               pressed(QKeySequence::DeleteEndOfLine) });
    QTest::newRow("Ctrl+K with a selection at the line end")
        << shortLines()
        << inTurn({ clicked({ 30, 20 }), pressed(Qt::Key_End), pressed(Qt::SHIFT | Qt::Key_Left, 2),
               pressed(QKeySequence::DeleteEndOfLine) });
    // A paste that takes the caret below the view, by key and from the menu.
    const Input menuPaste = [](QPlainTextEdit *area) {
        if (auto *edit = qobject_cast<TRichEdit *>(area))
            edit->PasteFromClipboard();
        else
            area->paste();
    };
    const Input longClipboard
        = [](QPlainTextEdit *) { QApplication::clipboard()->setText(prose(3000, 16)); };
    for (const QPoint at : { QPoint(300, 98), QPoint(100, 300) }) {
        QTest::addRow("program's font, click at %d,%d, paste a long text by key", at.x(), at.y())
            << between
            << inTurn(
                   { inProgramFont(), longClipboard, clicked(at), pressed(QKeySequence::Paste) });
        QTest::addRow(
            "program's font, click at %d,%d, paste a long text from the menu", at.x(), at.y())
            << between << inTurn({ inProgramFont(), longClipboard, clicked(at), menuPaste });
    }
    QTest::newRow("undo after a paste and a letter")
        << shortLines()
        << inTurn({ clicked({ 200, 30 }), pressed(QKeySequence::Paste), typed(QStringLiteral("p")),
               pressed(QKeySequence::Undo) });
    QTest::newRow("undo after a paste in a long line and a letter")
        << between
        << inTurn({ clicked({ 200, 100 }), pressed(QKeySequence::Paste), typed(QStringLiteral("p")),
               pressed(QKeySequence::Undo) });
}

// Keys, clicks and typing leave the text, the caret and the selection as Qt's own edit
// area leaves them for the same text with each line held as one block.
void tst_LongLines::inputActsAsInOneBlock()
{
    QFETCH(QString, text);
    QFETCH(Input, input);
    open(text);
    QApplication::clipboard()->setText(QStringLiteral("schowek ąę"));
    QPlainTextEdit whole(m_window.get());
    QVERIFY(showBeside(whole, text));
    input(m_edit);
    input(&whole);
    const QString expected
        = whole.document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
    const QString shown = m_edit->plainText();
    QVERIFY2(shown == expected, difference(shown, expected).constData());
    const QTextDocument *document = m_edit->document();
    QCOMPARE(offsetOf(document, m_edit->textCursor().position()), whole.textCursor().position());
    QCOMPARE(offsetOf(document, m_edit->textCursor().anchor()), whole.textCursor().anchor());
    // The same view: the caret where Qt shows it.
    QCOMPARE(m_edit->cursorRect(), whole.cursorRect());
}

void tst_LongLines::viewAfterInputLooksAsInOneBlock_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Input>("input");
    const QString longLine = prose(210 * 1024, 16);
    QTest::newRow("Shift+Ctrl+End") << longLine << pressed(QKeySequence::SelectEndOfDocument);
    QTest::newRow("Ctrl+End") << longLine << pressed(QKeySequence::MoveToEndOfDocument);
    // A piece ends where its row ends, after a blank.
    QTest::newRow("Shift+Ctrl+End, a piece ending a row")
        << prose(210 * 1024, 21) << pressed(QKeySequence::SelectEndOfDocument);
    // Qt shapes a paragraph in runs of 4,096 characters; no glyphs kern across their ends.
    QTest::newRow("Shift+Ctrl+End, a kerned pair across the end of a run")
        << prose(210 * 1024, 43) << pressed(QKeySequence::SelectEndOfDocument);
    // Typing at the start moves every end of a run after it.
    for (const QString &letters : { QStringLiteral("x"), QStringLiteral("xyz") })
        QTest::addRow("type \"%s\" at the start, Shift+Ctrl+End", qPrintable(letters))
            << prose(210 * 1024, 43)
            << inTurn({ typed(letters), pressed(QKeySequence::SelectEndOfDocument) });
    QTest::newRow("Down x9, Select All, a kerned pair across the end of a run") << prose(
        210 * 1024, 17) << inTurn({ pressed(Qt::Key_Down, 9), pressed(QKeySequence::SelectAll) });
}

// After input, at heights about the usual one, the edit area paints what Qt paints for the
// line held as one block: here the last page after a jump, which the scroll bar's end
// starts at another row at each height.
void tst_LongLines::viewAfterInputLooksAsInOneBlock()
{
    QFETCH(QString, text);
    QFETCH(Input, input);
    inProgramFont()(m_edit);
    open(text);
    QPlainTextEdit whole(m_window.get());
    QVERIFY(showBeside(whole, text));
    const QList<QPlainTextEdit *> edits { m_edit, &whole };
    // Both without a caret, whose blink neither controls, the selection shown as with the
    // focus.
    QPalette colours = m_edit->palette();
    for (const auto role : { QPalette::Highlight, QPalette::HighlightedText })
        colours.setBrush(QPalette::Inactive, role, colours.brush(QPalette::Active, role));
    for (QPlainTextEdit *edit : edits) {
        edit->setCursorWidth(0);
        edit->setPalette(colours);
    }
    const int row = m_edit->fontMetrics().lineSpacing();
    for (int height = 465 - row; height < 465 + row; height += 1) {
        m_edit->resize(721, height);
        whole.setGeometry(m_edit->geometry());
        for (QPlainTextEdit *edit : edits) {
            edit->moveCursor(QTextCursor::Start);
            edit->verticalScrollBar()->setValue(0);
            input(edit);
        }
        // The caret where Qt shows it, where it is in view (Select All leaves it out of view).
        const QRect caret = whole.cursorRect();
        if (caret.bottom() >= 0 && caret.top() < whole.viewport()->height())
            QCOMPARE(m_edit->cursorRect(), whole.cursorRect());
        const QImage shown = m_edit->viewport()->grab().toImage();
        const QImage expected = whole.viewport()->grab().toImage();
        if (shown != expected) {
            shown.save(path("shown.png"));
            expected.save(path("expected.png"));
            m_folder->setAutoRemove(false);
            QFAIL(
                qPrintable(QStringLiteral("height %1: see %2").arg(height).arg(m_folder->path())));
        }
    }
}

void tst_LongLines::endOfLineShownAsInOneBlock_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("the document's first line") << prose(40 * piece, 14);
    QTest::newRow("after short lines") << shortLines().left(200) + u'\n' + prose(40 * piece, 15);
}

// A jump to the end of a long line, and the scroll bar's end, show the rows Qt shows for the
// line held as one block, whatever the height: Qt's scrolling counts a row that two pieces
// share as two lines, and the document's top margin only in its first block.
void tst_LongLines::endOfLineShownAsInOneBlock()
{
    QFETCH(QString, text);
    open(text);
    QPlainTextEdit whole(m_window.get());
    QVERIFY(showBeside(whole, text));
    const int row = m_edit->fontMetrics().lineSpacing();
    for (int height = 380; height < 380 + 2 * row; height += 1) {
        m_edit->resize(721, height);
        whole.setGeometry(m_edit->geometry());
        for (QPlainTextEdit *edit : { static_cast<QPlainTextEdit *>(m_edit), &whole }) {
            edit->moveCursor(QTextCursor::Start);
            QTest::keySequence(edit, QKeySequence::MoveToEndOfDocument);
        }
        QVERIFY2(m_edit->cursorRect() == whole.cursorRect(),
            qPrintable(QStringLiteral("after the jump, height %1").arg(height)));
        m_edit->verticalScrollBar()->setValue(0);
        whole.verticalScrollBar()->setValue(0);
        for (QPlainTextEdit *edit : { static_cast<QPlainTextEdit *>(m_edit), &whole })
            edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
        QVERIFY2(m_edit->cursorRect() == whole.cursorRect(),
            qPrintable(QStringLiteral("at the scroll bar's end, height %1").arg(height)));
    }
}

ZAPISKOR_TEST_MAIN(tst_LongLines)
#include "tst_longlines.moc"
