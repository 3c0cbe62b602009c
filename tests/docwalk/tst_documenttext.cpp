// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "divisionmark.h"
#include "documenttext.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

// To see that Qt did compact its storage.
#include <QtGui/private/qtextdocument_p.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Edit = std::function<void(QTextDocument &)>;

// The document's characters as Qt's own selection reports them.
QString selectedAll(QTextDocument &document)
{
    // characterCount() includes the break that closes the last block, which no cursor can pass,
    // hence the 1 taken off. An empty document counts 1 and gives an empty selection.
    QTextCursor all(&document);
    all.setPosition(document.characterCount() - 1, QTextCursor::KeepAnchor);
    return all.selectedText();
}

using Walk = std::function<void(const QTextDocument &, const DocumentText::Visit &)>;

// A document holds no '\n' of its own: where a walk hands one out, it stands for a break.
QString runsOf(const QTextDocument &document, const Walk &walk)
{
    // Collects the runs in the order they are handed out. A failed QVERIFY inside the lambda
    // leaves only the lambda, so the walk goes on, but the test is still marked as failed. The
    // breaks are turned into U+2029 at the end because selectedText() spells them so.
    QString text;
    walk(document, [&](QStringView run) {
        QVERIFY(!run.isEmpty());
        text += run;
    });
    return text.replace(u'\n', QChar::ParagraphSeparator);
}

qsizetype runCount(const QTextDocument &document, const Walk &walk)
{
    qsizetype runs = 0;
    walk(document, [&](QStringView) { ++runs; });
    return runs;
}

// The walks as the save runs them, leaving out the divisions of the edit area's long lines.
void storedRuns(const QTextDocument &document, const DocumentText::Visit &visit)
{
    // Which must find the pieces fit to read.
    QVERIFY(DocumentText::forEachStoredRun(document, DivisionMark::isMarked, visit));
}

// Fits the same Walk type as storedRuns, so that one comparison serves each walk; there is no
// verdict to check here.
void blockRuns(const QTextDocument &document, const DocumentText::Visit &visit)
{
    DocumentText::forEachBlock(document, DivisionMark::isMarked, visit);
}

void anyRuns(const QTextDocument &document, const DocumentText::Visit &visit)
{
    DocumentText::forEachRun(document, DivisionMark::isMarked, visit);
}

qsizetype storageSize(const QTextDocument &document)
{
    // Read from Qt's private data, as the public interface tells only the length of the text. The
    // two differ: removed text can stay in storage.
    return QTextDocumentPrivate::get(&document)->buffer().size();
}

void insertAt(QTextDocument &document, int position, const QString &text)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    cursor.insertText(text);
}

// Positions count UTF-16 units, with a break as one; a range across a break joins the lines on
// either side.
void removeBetween(QTextDocument &document, int from, int to)
{
    QTextCursor cursor(&document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

} // namespace

// The tests share no document: those that need one build and edit it themselves, then compare the
// walks with a written-out string or with Qt's own account of the text. checksRuns needs none and
// feeds the check with bare numbers.
class tst_DocumentText : public QObject
{
    Q_OBJECT

private slots:
    void runsSpellTheDocument_data();
    void runsSpellTheDocument();
    void runsFollowManyEdits();
    void divisionsAreLeftOut_data();
    void divisionsAreLeftOut();
    void runsFollowCompactedStorage();
    void linesInsertedTogetherAreOneRun();
    void checksRuns_data();
    void checksRuns();
};

void tst_DocumentText::runsSpellTheDocument_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("expected");

    const QChar sep = QChar::ParagraphSeparator;
    QTest::newRow("empty") << Edit([](QTextDocument &) {}) << QString();
    // Two breaks make three empty blocks, so only the breaks are left to hand out.
    QTest::newRow("only empty lines")
        << Edit([](QTextDocument &d) { d.setPlainText(u"\n\n"_s); }) << (QString(sep) + sep);
    QTest::newRow("one line") << Edit([](QTextDocument &d) { d.setPlainText(u"Zażółć"_s); })
                              << u"Zażółć"_s;
    QTest::newRow("lines, empty ones too")
        << Edit([](QTextDocument &d) { d.setPlainText(u"a\n\nbc\n"_s); })
        << (u"a"_s + sep + sep + u"bc"_s + sep);
    QTest::newRow("typed into the middle") << Edit([](QTextDocument &d) {
        d.setPlainText(u"początek\nkoniec"_s);
        // Inserted text goes to the end of Qt's storage, wherever it stands in the document. After
        // these three insertions the two orders differ, and a walk that read the storage straight
        // through would spell the text wrongly.
        insertAt(d, 4, u"[wstawka\nz łamaniem]"_s);
        insertAt(d, 0, u">"_s);
        insertAt(d, d.characterCount() - 1, u"<"_s);
    }) << (u">pocz[wstawka"_s + sep + u"z łamaniem]ątek"_s + sep + u"koniec<"_s);
    QTest::newRow("lines removed") << Edit([](QTextDocument &d) {
        d.setPlainText(u"jeden\ndwa\ntrzy\ncztery"_s);
        // Takes "en", two whole breaks with "dwa" between them, and "tr": "jed" and "zy" meet in
        // one line.
        removeBetween(d, 3, 12);
    }) << (u"jedzy"_s + sep + u"cztery"_s);
    QTest::newRow("edit undone and redone") << Edit([](QTextDocument &d) {
        d.setPlainText(u"abc\ndef"_s);
        insertAt(d, 2, u"XYZ"_s);
        removeBetween(d, 0, 1);
        // The first undo brings back "a", the second takes "XYZ" out, and the redo puts "XYZ" in
        // again, while the removal stays undone.
        d.undo();
        d.undo();
        d.redo();
    }) << (u"abXYZc"_s + sep + u"def"_s);
    QTest::newRow("formatted pieces") << Edit([](QTextDocument &d) {
        QTextCursor cursor(&d);
        // A change of format starts a new piece in the middle of a line, so pieces and lines do
        // not match up.
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(u"zwykły "_s);
        cursor.insertText(u"gruby\ndalej"_s, bold);
        cursor.insertText(u" znów"_s);
    }) << (u"zwykły gruby"_s + sep + u"dalej znów"_s);
    QTest::newRow("pairs and kept bytes") << Edit([](QTextDocument &d) {
        // The first emoji takes two UTF-16 units, so position 2 lies just behind it. The lone
        // surrogates are not valid text, yet must come through unchanged.
        d.setPlainText(QString::fromUtf16(u"\U0001F600x\xDC80\n\xDC00"));
        insertAt(d, 2, QString::fromUtf16(u"\U0001F601"));
    }) << QString::fromUtf16(u"\U0001F600\U0001F601x\xDC80\u2029\xDC00");
}

void tst_DocumentText::runsSpellTheDocument()
{
    QFETCH(Edit, edit);
    QFETCH(QString, expected);

    QTextDocument document;
    edit(document);
    // The expected string is held against Qt first, so a mistake in the table shows here and is
    // not blamed on a walk.
    QCOMPARE(selectedAll(document), expected);
    QCOMPARE(runsOf(document, storedRuns), expected);
    QCOMPARE(runsOf(document, blockRuns), expected);
    QCOMPARE(runsOf(document, anyRuns), expected);
}

// Typing, deleting, formatting, undoing and dropping the undo history (which lets Qt compact
// its storage) in a random order: the runs must spell the document after each step.
void tst_DocumentText::runsFollowManyEdits()
{
    QTextDocument document;
    // A fixed seed gives the same edits on each run, so a failure can be repeated.
    QRandomGenerator random(20261215);
    static const QString snippets[] = { u"ż"_s, u"zdanie "_s, u"\n"_s, u"wiersz\nnastępny"_s,
        QString::fromUtf16(u"\U0001F600") };
    for (int step = 0; step < 600; ++step) {
        // The last position a cursor can take. bounded() leaves out its upper limit, hence the end
        // + 1 below, which also works for an empty document.
        const int end = document.characterCount() - 1;
        QTextCursor cursor(&document);
        // Two of the six values insert, so text comes in more often than it is cut.
        switch (random.bounded(6)) {
        case 0:
        case 1: {
            cursor.setPosition(random.bounded(end + 1));
            QTextCharFormat format;
            format.setFontItalic(random.bounded(2) == 0);
            cursor.insertText(snippets[random.bounded(int(std::size(snippets)))], format);
            break;
        }
        case 2: {
            const int from = random.bounded(end + 1);
            // Cuts 1 to 11 characters, fewer near the end, and none when from is the end itself.
            removeBetween(document, from, qMin(end, from + random.bounded(1, 12)));
            break;
        }
        case 3:
            document.undo();
            break;
        case 4:
            document.redo();
            break;
        case 5:
            // Switching undo off drops the history. It is done in one of ten such steps, so that
            // undo and redo mostly have something to work on.
            if (random.bounded(10) == 0) {
                document.setUndoRedoEnabled(false);
                document.setUndoRedoEnabled(true);
            }
            break;
        }
        const QString expected = selectedAll(document);
        QCOMPARE(runsOf(document, storedRuns), expected);
        QCOMPARE(runsOf(document, blockRuns), expected);
    }
}

void tst_DocumentText::divisionsAreLeftOut_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("expected");

    const QChar sep = QChar::ParagraphSeparator;
    const auto divide = [](QTextDocument &d, int position) {
        QTextCursor cursor(&d);
        cursor.setPosition(position);
        // To Qt a division is a block break like any other; only the character format given here
        // sets it apart, and DivisionMark::isMarked lets the walks leave it out.
        cursor.insertBlock(QTextBlockFormat(), DivisionMark::format());
    };
    QTest::newRow("one division") << Edit([=](QTextDocument &d) {
        d.setPlainText(u"abcdef"_s);
        divide(d, 3);
    }) << u"abcdef"_s;
    QTest::newRow("between breaks") << Edit([=](QTextDocument &d) {
        d.setPlainText(u"x\nabcdef\ny"_s);
        // The later place is divided first: a division at 4 would push the other from 7 to 8. The
        // line ends up as "ab", "cde" and "f".
        divide(d, 7);
        divide(d, 4);
    }) << (u"x"_s + sep + u"abcdef"_s + sep + u"y"_s);
    QTest::newRow("break typed after a division") << Edit([=](QTextDocument &d) {
        d.setPlainText(u"abcdef"_s);
        divide(d, 3);
        QTextCursor cursor(&d);
        // Position 4 is the start of "def", just after the division. insertBlock() without
        // arguments takes over the formats of the current block, which the division opened, and
        // still the typed break must be handed out.
        cursor.setPosition(4);
        cursor.insertBlock();
        cursor.insertText(u"1\n2"_s);
    }) << (u"abc"_s + sep + u"1"_s + sep + u"2def"_s);
    QTest::newRow("division removed and restored") << Edit([=](QTextDocument &d) {
        d.setPlainText(u"abcdef"_s);
        divide(d, 3);
        // Removes "c", the division and "d" together. The undo has to bring the break back with
        // its mark, or it would be spelled as a real one.
        removeBetween(d, 2, 5);
        d.undo();
    }) << u"abcdef"_s;
}

void tst_DocumentText::divisionsAreLeftOut()
{
    QFETCH(Edit, edit);
    QFETCH(QString, expected);

    QTextDocument document;
    edit(document);
    // Qt's selection is no reference here, as it would show the divisions as breaks.
    QCOMPARE(runsOf(document, storedRuns), expected);
    QCOMPARE(runsOf(document, blockRuns), expected);
}

// Without undo, Qt rewrites its storage once enough of it is no longer used (about 48,000
// characters): the pieces then point into a new, shorter storage.
void tst_DocumentText::runsFollowCompactedStorage()
{
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    QString lines;
    // Makes about 123,000 characters. The 3,000 cuts below take 22 on average, some 66,000 in all,
    // which is well over what compacting needs.
    for (int line = 0; line < 4000; ++line)
        lines += u"wiersz %1: zażółć gęślą jaźń\n"_s.arg(line);
    document.setPlainText(lines);
    const qsizetype before = storageSize(document);
    QRandomGenerator random(20261216);
    for (int cut = 0; cut < 3000; ++cut) {
        // The 40 held back leave room for the longest cut, 39 characters, before the end of the
        // document.
        const int from = random.bounded(document.characterCount() - 40);
        removeBetween(document, from, from + random.bounded(5, 40));
        if (cut % 10 == 0)
            insertAt(document, random.bounded(document.characterCount()), u"wstawka\n"_s);
    }
    // Without compacted storage the comparisons below would pass and prove nothing about it.
    QVERIFY2(storageSize(document) < before, "Qt did not compact its storage");

    const QString expected = selectedAll(document);
    QCOMPARE(expected.size(), document.characterCount() - 1);
    QCOMPARE(runsOf(document, storedRuns), expected);
    QCOMPARE(runsOf(document, blockRuns), expected);
    QCOMPARE(runsOf(document, anyRuns), document.toRawText());
}

// As a file is read in: lines inserted a batch at a time, a long line divided. Qt keeps each
// line's break apart from its text in storage; the walk still hands out a batch in one run
// (between divisions), or a save would pay for every line twice over.
void tst_DocumentText::linesInsertedTogetherAreOneRun()
{
    QString lines;
    for (int line = 0; line < 1000; ++line)
        lines += u"wiersz %1: zażółć gęślą jaźń\n"_s.arg(line);
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(lines);
    cursor.insertText(u"długi wiersz, "_s);
    cursor.insertBlock(QTextBlockFormat(), DivisionMark::format());
    cursor.insertText(u"jego dalszy ciąg\n"_s + lines);

    // A run for each insertion at most: 2,002 lines would otherwise come as 4,004.
    const qsizetype runs = runCount(document, storedRuns);
    QVERIFY2(runs <= 3, qPrintable(u"%1 runs"_s.arg(runs)));
    // Few runs alone would not do, since a walk that lost text could have few as well; the whole
    // text is compared too, with the division left out.
    QString expected = lines + u"długi wiersz, jego dalszy ciąg\n"_s + lines;
    QCOMPARE(runsOf(document, storedRuns), expected.replace(u'\n', QChar::ParagraphSeparator));
}

void tst_DocumentText::checksRuns_data()
{
    QTest::addColumn<QList<qint64>>("runs");
    QTest::addColumn<qint64>("characters");
    QTest::addColumn<bool>("holds");
    // The storage is "ab\u2029cd\u2029" (six characters); runs come as start, length.
    QTest::newRow("whole storage") << QList<qint64> { 0, 6 } << qint64(6) << true;
    // Runs need not come in storage order, as long as each lies inside and their lengths add up.
    QTest::newRow("two runs") << QList<qint64> { 3, 3, 0, 3 } << qint64(6) << true;
    QTest::newRow("part of the storage") << QList<qint64> { 3, 3 } << qint64(3) << true;
    QTest::newRow("fewer characters than the document")
        << QList<qint64> { 0, 3 } << qint64(6) << false;
    QTest::newRow("more characters than the document")
        << QList<qint64> { 0, 6 } << qint64(5) << false;
    // 3 + 4 is 7, one past the storage, though the length agrees with the character count.
    QTest::newRow("run past the end") << QList<qint64> { 3, 4 } << qint64(4) << false;
    // Cut down to 32 bits the start would be 0, and the run would look like a good one; the
    // lengths add up to 6 as well.
    QTest::newRow("run far past the end")
        << QList<qint64> { 0, 3, qint64(1) << 40, 3 } << qint64(6) << false;
    // The length matches and the run would end on the first break, so only its start can give it
    // away.
    QTest::newRow("run before the start") << QList<qint64> { -1, 4 } << qint64(4) << false;
    // The first run already covers everything and the sum is right; the empty run alone must fail
    // it.
    QTest::newRow("empty run") << QList<qint64> { 0, 6, 2, 0 } << qint64(6) << false;
    // Zero characters do match an empty sum, but even an empty document has its closing break.
    QTest::newRow("no runs") << QList<qint64> {} << qint64(0) << false;
    // The run stops at "d", before the break that should close its block.
    QTest::newRow("not ending a block") << QList<qint64> { 0, 5 } << qint64(5) << false;
}

void tst_DocumentText::checksRuns()
{
    QFETCH(QList<qint64>, runs);
    QFETCH(qint64, characters);
    QFETCH(bool, holds);

    const QString storage = u"ab\u2029cd\u2029"_s;
    DocumentText::RunCheck check(storage);
    // Takes the numbers in pairs; i + 1 keeps the loop off a list with none.
    for (qsizetype i = 0; i + 1 < runs.size(); i += 2)
        check.add(runs[i], runs[i + 1]);
    QCOMPARE(check.holds(characters), holds);
}

QTEST_MAIN(tst_DocumentText)

#include "tst_documenttext.moc"
