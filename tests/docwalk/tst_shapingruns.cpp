// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shapingruns.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Qt's text engine shapes a paragraph in runs of this many characters.
constexpr int qtRun = 4096;

// Text with a strongly kerned pair, "To", across the end of Qt's first run.
QString kernedAcrossRunEnd()
{
    QString text = QStringLiteral("ab To yo ").repeated(qtRun / 9 + 1).left(qtRun - 1);
    text += QStringLiteral("To yo Tw ").repeated(40);
    text[qtRun - 1] = u'T';
    text[qtRun] = u'o';
    return text;
}

// The x of each character of a one-row layout of text, from the first.
QList<qreal> placesOf(QTextLayout &layout, int from, int count)
{
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e7);
    layout.endLayout();
    QList<qreal> places;
    for (int i = from; i < from + count; ++i)
        places.append(line.cursorToX(i) - line.cursorToX(from));
    return places;
}

} // namespace

class tst_ShapingRuns : public QObject
{
    Q_OBJECT

private slots:
    void runsEndAsQtEndsItsOwn();
    void endsAreReportedBackAndReplaced();
    void noChangeReachesTheDocument();
    void refusedEndsLeaveTheLayoutAsItWas();
};

// Qt's own layout of the whole text is the reference: a layout of its tail, with a run ended
// where Qt ends one, places the glyphs as Qt does; without, the pair kerns.
void tst_ShapingRuns::runsEndAsQtEndsItsOwn()
{
    if (!ShapingRuns::canEnd())
        QSKIP("runs their ends on another Qt than the program was built with");
    const QString text = kernedAcrossRunEnd();
    const int from = qtRun - 100;
    const int count = 200;
    QTextLayout whole(text);
    const QList<qreal> expected = placesOf(whole, from, count);
    QTextLayout tail(text.mid(from));
    QVERIFY(placesOf(tail, 0, count) != expected);
    QVERIFY(ShapingRuns::endAt(tail, { qtRun - from }));
    QCOMPARE(placesOf(tail, 0, count), expected);
}

void tst_ShapingRuns::endsAreReportedBackAndReplaced()
{
    if (!ShapingRuns::canEnd())
        QSKIP("runs their ends on another Qt than the program was built with");
    QTextLayout layout(QStringLiteral("jeden dwa trzy cztery"));
    QVERIFY(ShapingRuns::endAt(layout, { 6, 10 }));
    QCOMPARE(ShapingRuns::endsOf(layout), QList<int>({ 6, 10 }));
    QVERIFY(ShapingRuns::endAt(layout, {}));
    QCOMPARE(ShapingRuns::endsOf(layout), QList<int>());
}

// A block's run ends are no change of the text: the next edit is reported alone.
void tst_ShapingRuns::noChangeReachesTheDocument()
{
    QTextDocument document(QStringLiteral("pierwszy\ndrugi wiersz tekstu"));
    // Qt reports the changes of a document with a layout.
    document.documentLayout();
    QSignalSpy changes(&document, &QTextDocument::contentsChange);
    ShapingRuns::endAt(*document.lastBlock().layout(), { 6 });
    QTextCursor start(&document);
    start.insertText(QStringLiteral("x"));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first(), QVariantList({ 0, 0, 1 }));
}

// The fallback, as on another Qt: nothing is set, and what was set stays.
void tst_ShapingRuns::refusedEndsLeaveTheLayoutAsItWas()
{
    const bool could = ShapingRuns::canEnd();
    QTextLayout layout(QStringLiteral("jeden dwa trzy cztery"));
    if (could)
        QVERIFY(ShapingRuns::endAt(layout, { 6 }));
    const QList<int> before = ShapingRuns::endsOf(layout);
    {
        const ShapingRuns::Refusal refusal;
        QVERIFY(!ShapingRuns::canEnd());
        QVERIFY(!ShapingRuns::endAt(layout, { 10 }));
        QCOMPARE(ShapingRuns::endsOf(layout), before);
    }
    QCOMPARE(ShapingRuns::canEnd(), could);
}

QTEST_MAIN(tst_ShapingRuns)
#include "tst_shapingruns.moc"
