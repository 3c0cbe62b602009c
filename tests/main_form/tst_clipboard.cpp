// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "clipboardkeeper.h"
#include "clipboardwriter.h"
#include "modalspy.h"
#include "tapplication.h"
#include "testmain.h"
#include "tform1.h"
#include "tmenuitem.h"
#include "trichedit.h"
#include "tricheditstrings.h"

#include <QAction>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <map>
#include <memory>

namespace {

// Works block by block because QTextBlock::text() returns the characters unconverted, while
// QTextDocument::toPlainText() turns no-break spaces into plain ones and line separators into
// newlines. Blocks in table cells are walked too, so two neighbouring cells come out as two lines.
QString documentText(const QTextDocument *document)
{
    QStringList blocks;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        blocks << b.text();
    return blocks.join(u'\n');
}

// Adds a format only when its argument is not empty, so a format left out is absent from the offer
// rather than present and empty. A test can thus offer HTML alone and leave the paste no plain
// text to fall back on.
void offer(const QString &plain, const QString &html = {}, const QString &markdown = {})
{
    auto *data = new QMimeData;
    if (!markdown.isEmpty())
        data->setData(QStringLiteral("text/markdown"), markdown.toUtf8());
    if (!html.isEmpty())
        data->setHtml(html);
    if (!plain.isEmpty())
        data->setText(plain);
    // The clipboard takes ownership of the data, so nothing here deletes it.
    QGuiApplication::clipboard()->setMimeData(data);
}

// What a compositor's clipboard holds, as the clipboard below keeps it.
struct CompositorClipboard
{
    // Filled only when a set is accepted or a keeper takes the content; an empty text at the end
    // means that nobody did.
    QString text;
    // Counts every call of set(), refused ones included, so a copy that is offered again shows up
    // as 2.
    int offers = 0;
    // "takes" the content from the focused window, "refuses" everything, or stays
    // "silent": never says whether it took the content, which it may still cancel. As KWin
    // after a menu closed, it may also take "the focus away": the program hears of the lost
    // focus together with a change Qt reports itself, and the compositor refuses after.
    QString answers = QStringLiteral("takes");
    // Whether a keeper can set the clipboard without the focus (data-control).
    bool keeper = false;
    // Counts the requests to a keeper, also those it declined.
    int keeperStarts = 0;
    // Not owned. It is used only by the "the focus away" answer, and must outlive the timer that
    // activates it.
    QWindow *elsewhere = nullptr;
};

// A clipboard that, as KWin's, takes content only from the window that has the keyboard
// focus when it is set, and says so a moment later.
class FocusCheckingClipboard : public ClipboardWriter
{
public:
    // The compositor state is shared with the test, which reads it after the command. The window
    // is only compared with the focus window, never dereferenced.
    FocusCheckingClipboard(
        std::shared_ptr<CompositorClipboard> compositor, const QWindow *window, Waits waits)
        : ClipboardWriter(waits)
        , m_compositor(std::move(compositor))
        , m_window(window)
    { }

protected:
    // Nothing reaches the real clipboard: the call decides the outcome, and a timer delivers it
    // later through noteAnswer(). Until then owns() says true, so owning the clipboard right after
    // a set does not yet mean that the content was accepted.
    void set(QMimeData *data) override
    {
        // Takes over the data, so it is freed on every return path below.
        const std::unique_ptr<QMimeData> content(data);
        ++m_compositor->offers;
        // The focus is read now and not in the timer: a window that gets the focus back a moment
        // after the set has still been refused.
        const bool taken = m_compositor->answers == QStringLiteral("takes")
            && QGuiApplication::focusWindow() == m_window;
        m_owns = true;
        // Leaves owns() at true with no answer to follow, so only a deadline can end the wait.
        if (m_compositor->answers == QStringLiteral("silent"))
            return;
        if (m_compositor->answers == QStringLiteral("the focus away")) {
            // The first notice comes while owns() is still true and so looks like an acceptance,
            // but it arrives together with the loss of the focus. The real refusal follows at 30
            // ms, and the text is never stored.
            QTimer::singleShot(1, &m_context, [this] {
                m_compositor->elsewhere->requestActivate();
                noteAnswer();
            });
            QTimer::singleShot(30, &m_context, [this] {
                m_owns = false;
                noteAnswer();
            });
            return;
        }
        // The text is copied into the lambda because the content is destroyed as soon as set()
        // returns.
        QTimer::singleShot(1, &m_context, [this, taken, text = content->text()] {
            // Updated before noteAnswer(), so that owns() already gives the outcome to whoever
            // reacts to the answer.
            m_owns = taken;
            if (taken)
                m_compositor->text = text;
            noteAnswer();
        });
    }
    bool owns() const override { return m_owns; }
    bool compositorDecides() const override { return true; }
    // The request is counted before the outcome is known, which lets the test tell a keeper that
    // declined from one that was never asked. The focus plays no part here, unlike in set().
    bool keeperHolds(const QMimeData &data) override
    {
        ++m_compositor->keeperStarts;
        if (m_compositor->keeper)
            m_compositor->text = data.text();
        return m_compositor->keeper;
    }

private:
    std::shared_ptr<CompositorClipboard> m_compositor;
    const QWindow *m_window;
    bool m_owns = false;
    // The context object of the timers: once it is destroyed, pending shots are dropped, so their
    // captured pointer to this clipboard is not used afterwards. As the last member it is
    // destroyed first.
    QObject m_context;
};

} // namespace

// Qt Test runs init() and cleanup() around every data row, so each row gets its own application
// and form, and no row can rely on what an earlier one left behind.
class tst_Clipboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void copyAndCut_data();
    void copyAndCut();
    void copiedTextIsExact_data();
    void copiedTextIsExact();
    void paste_data();
    void paste();
    void selectAllOnEmptyDocument();
    void formattedPasteShowsFormattingAndSavesText();
    void markdownIsPastedAsText();
    void pasteTakesInTextOnly_data();
    void pasteTakesInTextOnly();
    void structuredHtmlArrivesAsLines();
    void formattedPasteIsCutAtTheLimit();
    void copyAndCutWaitForTheCompositor_data();
    void copyAndCutWaitForTheCompositor();
    void contextMenuItemsActLikeMainMenu_data();
    void contextMenuItemsActLikeMainMenu();

private:
    // Looks the editor up through Form1 on every call, since init() makes a new form for each row
    // and a stored pointer would go stale. Valid only between init() and cleanup().
    TRichEdit *edit() const { return Form1->RichEdit1; }
    void setDocument(const QString &text, int selectionStart, int selectionEnd);

    std::unique_ptr<TApplication> m_application;
};

// The clipboard is emptied first, so that text left by an earlier row cannot make a copy look
// successful or give a paste something to insert. CreateForm() has to set Form1 before show() can
// use it, as cleanup() leaves it null.
void tst_Clipboard::init()
{
    QGuiApplication::clipboard()->clear();
    m_application = std::make_unique<TApplication>();
    m_application->CreateForm(Form1);
    Form1->show();
}

// Form1 is a global, so it is nulled once the application is gone; otherwise it would keep
// pointing at the form of the finished row.
void tst_Clipboard::cleanup()
{
    m_application.reset();
    Form1 = nullptr;
}

// The first position becomes the anchor and the second the caret. A start greater than the end
// therefore gives a backward selection: 8 and 3 put the anchor at 8 and the caret at 3. Equal
// values give a bare caret.
void tst_Clipboard::setDocument(const QString &text, int selectionStart, int selectionEnd)
{
    edit()->setPlainText(text);
    QTextCursor cursor(edit()->document());
    cursor.setPosition(selectionStart);
    cursor.setPosition(selectionEnd, QTextCursor::KeepAnchor);
    edit()->setTextCursor(cursor);
}

void tst_Clipboard::copyAndCut_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("caret");

    // Positions 3 to 8 of "Zażółć gęślą" cover "ółć g"; a copy leaves the text alone and the caret
    // at 8.
    QTest::newRow("copy a selection") << "Kopiuj1"
                                      << "Zażółć gęślą" << 3 << 8 << "ółć g"
                                      << "Zażółć gęślą" << 8;
    // The line break counts as one position, so 1 to 5 covers "b", the break, "c" and "d".
    QTest::newRow("copy across a line break") << "Kopiuj1"
                                              << "ab\ncd\nef" << 1 << 5 << "b\ncd"
                                              << "ab\ncd\nef" << 5;
    // The test puts "(earlier)" on the clipboard before the command. Finding it there afterwards
    // shows that a copy of nothing does not overwrite what was there.
    QTest::newRow("copy without a selection") << "Kopiuj1"
                                              << "Zażółć gęślą" << 3 << 3 << "(earlier)"
                                              << "Zażółć gęślą" << 3;
    QTest::newRow("cut a selection") << "Wytnij1"
                                     << "Zażółć gęślą" << 3 << 8 << "ółć g"
                                     << "Zażęślą" << 3;
    // The anchor is at 8 and the caret at 3, and the result must equal that of the forward cut:
    // the caret ends at 3, where the removed text began.
    QTest::newRow("cut backwards selection") << "Wytnij1"
                                             << "Zażółć gęślą" << 8 << 3 << "ółć g"
                                             << "Zażęślą" << 3;
    QTest::newRow("cut without a selection") << "Wytnij1"
                                             << "Zażółć gęślą" << 3 << 3 << "(earlier)"
                                             << "Zażółć gęślą" << 3;
}

void tst_Clipboard::copyAndCut()
{
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, clipboard);
    QFETCH(QString, document);
    QFETCH(int, caret);

    setDocument(text, from, to);
    // Set before the command, so a command that leaves the clipboard alone can be told from one
    // that clears it.
    QGuiApplication::clipboard()->setText(QStringLiteral("(earlier)"));
    ModalSpy spy;
    TMenuItem *menuItem = item == QStringLiteral("Kopiuj1") ? Form1->Kopiuj1 : Form1->Wytnij1;
    menuItem->action()->trigger();

    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(documentText(edit()->document()), document);
    QCOMPARE(edit()->textCursor().position(), caret);
    // A copy must keep the selection, so its anchor is still where it started. This is not asked
    // of a cut, whose selection is gone: in the backward row the anchor was 8, but only 7
    // characters remain.
    if (item == QStringLiteral("Kopiuj1"))
        QCOMPARE(edit()->textCursor().anchor(), from);
    QVERIFY(spy.shown().isEmpty());
}

// These rows hold characters that a conversion to plain text may change on the way, and state for
// each whether it must survive or what replaces it.
void tst_Clipboard::copiedTextIsExact_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no-break space stays")
        << QStringLiteral("a\u00A0b") << QStringLiteral("a\u00A0b");
    QTest::newRow("tab and control characters")
        << QStringLiteral("a\tb\u000Bc") << QStringLiteral("a\tb\u000Bc");
    QTest::newRow("line separator becomes LF")
        << QStringLiteral("a\u2028b") << QStringLiteral("a\nb");
    // 0xDCE9 on its own is a low surrogate without a high one before it, which is not valid
    // Unicode text. The copy must hold U+FFFD in its place.
    QTest::newRow("kept byte becomes a replacement character")
        << QStringLiteral("a") + QChar(0xDCE9) + QStringLiteral("b") << QStringLiteral("a\uFFFDb");
    // U+1F600 is stored as the two units D83D and DE00. This row guards against replacing
    // surrogates one by one, which would break a proper pair.
    QTest::newRow("pair outside the basic plane stays")
        << QString::fromUcs4(U"x\U0001F600y") << QString::fromUcs4(U"x\U0001F600y");
}

void tst_Clipboard::copiedTextIsExact()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    edit()->setPlainText(text);
    // Select all is used because the rows differ in length.
    Form1->ZaznaczWszystko1->action()->trigger();
    Form1->Kopiuj1->action()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    // The text comparison alone would also pass for a copy that carried plain text only.
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasHtml());
}

void tst_Clipboard::paste_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("expected");

    // All rows start from "abcdef". Replacing positions 1 to 4 removes "bcd" and leaves "a", the
    // pasted text and "ef".
    QTest::newRow("at the caret") << 3 << 3 << false << "abcXYZdef";
    QTest::newRow("over a selection") << 1 << 4 << false << "aXYZef";
    QTest::newRow("after select all") << 0 << 0 << true << "XYZ";
}

void tst_Clipboard::paste()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, selectAll);
    QFETCH(QString, expected);

    setDocument(QStringLiteral("abcdef"), from, to);
    // Must follow setDocument(), which sets a cursor of its own and would undo the selection.
    if (selectAll)
        Form1->ZaznaczWszystko1->action()->trigger();
    QGuiApplication::clipboard()->setText(QStringLiteral("XYZ"));
    Form1->Wklej1->action()->trigger();
    QCOMPARE(documentText(edit()->document()), expected);
}

// Relies on init() for both an empty editor and an empty clipboard. With nothing selected and
// nothing to paste, all four commands must leave the document empty and show no dialog.
void tst_Clipboard::selectAllOnEmptyDocument()
{
    ModalSpy spy;
    Form1->ZaznaczWszystko1->action()->trigger();
    QVERIFY(!edit()->textCursor().hasSelection());
    Form1->Kopiuj1->action()->trigger();
    Form1->Wytnij1->action()->trigger();
    Form1->Wklej1->action()->trigger(); // an empty clipboard: nothing happens
    QCOMPARE(edit()->toPlainText(), QString());
    QVERIFY(spy.shown().isEmpty());
}

void tst_Clipboard::formattedPasteShowsFormattingAndSavesText()
{
    // Position 6 lies between the two spaces, so the pasted words end up with one space on each
    // side.
    setDocument(QStringLiteral("przed  po"), 6, 6);
    offer(QStringLiteral("gruby kursywa"),
        QStringLiteral("<span style=\"font-family:'DejaVu Serif'; font-size:20pt; color:#ff0000\">"
                       "<b>gruby</b></span> <i><u><s>kursywa</s></u></i>"));
    Form1->Wklej1->action()->trigger();
    QCOMPARE(documentText(edit()->document()), QStringLiteral("przed gruby kursywa po"));

    QTextCursor probe(edit()->document());
    // QTextCursor::charFormat() describes the character before the position. After the paste
    // "gruby" fills positions 6 to 11 and "kursywa" 12 to 19, so 8 and 15 probe inside these
    // words, while 3 probes the text that was there before.
    probe.setPosition(8);
    const QTextCharFormat bold = probe.charFormat();
    QCOMPARE(bold.fontWeight(), int(QFont::Bold));
    QCOMPARE(bold.foreground().color(), QColor(255, 0, 0));
    QCOMPARE(bold.fontPointSize(), 20.0);
    QVERIFY(bold.fontFamilies().toStringList().contains(QStringLiteral("DejaVu Serif")));
    probe.setPosition(15);
    QVERIFY(probe.charFormat().fontItalic());
    QVERIFY(probe.charFormat().fontUnderline());
    QVERIFY(probe.charFormat().fontStrikeOut());
    probe.setPosition(3);
    QVERIFY(probe.charFormat().fontWeight() != int(QFont::Bold));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sformatowany.txt"));
    edit()->Lines()->SaveToFile(path);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The whole file is compared, so markup, a byte order mark or a trailing newline would fail
    // the test.
    QCOMPARE(saved.readAll(), QStringLiteral("przed gruby kursywa po").toUtf8());
}

// Markdown is offered next to the same plain text. If the paste interpreted it, the asterisks and
// underscores would be gone from the result.
void tst_Clipboard::markdownIsPastedAsText()
{
    offer(QStringLiteral("**gruby** _x_"), {}, QStringLiteral("**gruby** _x_"));
    Form1->Wklej1->action()->trigger();
    QCOMPARE(edit()->toPlainText(), QStringLiteral("**gruby** _x_"));
}

void tst_Clipboard::pasteTakesInTextOnly_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    // QTextDocument represents a picture by the character U+FFFC, so expecting exactly "ab" means
    // that no trace of the picture may stay in the text.
    QTest::newRow("picture from a file")
        << "a<img src=\"file:///usr/share/pixmaps/debian-logo.png\">b"
        << "ab";
    QTest::newRow("picture from the network") << "a<img src=\"http://127.0.0.1:9/x.png\">b"
                                              << "ab";
    QTest::newRow("embedded picture") << "a<img src=\"data:image/png;base64,iVBORw0KGgo=\">b"
                                      << "ab";
    QTest::newRow("link keeps its text only") << "<a href=\"http://127.0.0.1:9/\">link</a>"
                                              << "link";
    // Here the character stands in the HTML itself with no picture behind it, and it must be
    // dropped just the same.
    QTest::newRow("object replacement character") << QStringLiteral("a\uFFFCb") << "ab";
}

void tst_Clipboard::pasteTakesInTextOnly()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    offer(QString(), html);
    Form1->Wklej1->action()->trigger();
    QCOMPARE(documentText(edit()->document()), expected);
    QTextCursor probe(edit()->document());
    // Starts at 1 because the format read at position i belongs to character i - 1; position 0 has
    // no character before it.
    for (int i = 1; i <= expected.size(); ++i) {
        probe.setPosition(i);
        QVERIFY(!probe.charFormat().isImageFormat());
        QVERIFY(!probe.charFormat().isAnchor());
    }
}

void tst_Clipboard::structuredHtmlArrivesAsLines()
{
    offer(QString(),
        QStringLiteral(
            "<table><tr><td>a1</td><td>b1</td></tr><tr><td>a2</td><td>b2</td></tr></table>"
            "<ul><li>jeden</li><li>dwa</li></ul>"));
    Form1->Wklej1->action()->trigger();
    QCOMPARE(documentText(edit()->document()), QStringLiteral("a1\nb1\na2\nb2\njeden\ndwa"));
    // A table in a QTextDocument is a child frame of the root frame. None may be left, so the
    // cells have become ordinary lines and do not merely read like them.
    QCOMPARE(edit()->document()->rootFrame()->childFrames().size(), 0);
}

void tst_Clipboard::formattedPasteIsCutAtTheLimit()
{
    // Leaves room for six characters before 65536: of the ten pasted ones "abcdef" fits and "ghij"
    // is cut off.
    edit()->setPlainText(QString(65530, u'x'));
    // setPlainText() leaves the caret at the start, and the paste has to go to the end.
    edit()->moveCursor(QTextCursor::End);
    offer(QString(), QStringLiteral("<b>abcdefghij</b>"));
    Form1->Wklej1->action()->trigger();
    QCOMPARE(edit()->textLength(), 65536);
    QVERIFY(edit()->plainText().endsWith(QStringLiteral("xabcdef")));
    QTextCursor probe(edit()->document());
    probe.movePosition(QTextCursor::End);
    // The last character is the pasted "f": text that had to be cut still keeps its formatting.
    QCOMPARE(probe.charFormat().fontWeight(), int(QFont::Bold));
}

void tst_Clipboard::copyAndCutWaitForTheCompositor_data()
{
    QTest::addColumn<QString>("command");
    // Where the keyboard focus is when the command runs: on the main window ("kept"), on a
    // menu that closed and gives it back a moment later ("back") or only after the program
    // stopped waiting for it ("late"), elsewhere for good ("away").
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("answers");
    // What CompositorClipboard holds at the end, not the content of the system clipboard.
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("document");
    // How often the content must have been offered to the compositor. Two is expected only where
    // the focus returns too late for the first offer.
    QTest::addColumn<int>("offers");
    QTest::addColumn<bool>("keeper");

    const QString text = QStringLiteral("Zażółć gęślą");
    const QString cut = QStringLiteral("Zażęślą");
    const QString part = QStringLiteral("ółć g");
    // Most rows are settled by one offer and have no keeper, so these two have defaults and the
    // other rows need not name them.
    const auto row = [](const char *name, const char *command, const char *focus,
                         const char *answers, const QString &clipboard, const QString &document,
                         int offers = 1, bool keeper = false) {
        QTest::newRow(name) << QString::fromUtf8(command) << QString::fromUtf8(focus)
                            << QString::fromUtf8(answers) << clipboard << document << offers
                            << keeper;
    };
    row("main menu copy", "Kopiuj1", "back", "takes", part, text);
    row("main menu cut", "Wytnij1", "back", "takes", part, cut);
    row("context menu copy", "Kopiuj2", "back", "takes", part, text);
    row("context menu cut", "Wytnij2", "back", "takes", part, cut);
    row("Ctrl+C", "ctrl+c", "kept", "takes", part, text);
    row("Ctrl+X", "ctrl+x", "kept", "takes", part, cut);
    row("Shift+Delete", "shift+delete", "kept", "takes", part, cut);
    // The focus back only after the wait for it: refused at first, the content is offered
    // again once the focus is back.
    row("menu copy, focus back late", "Kopiuj1", "late", "takes", part, text, 2);
    row("menu cut, focus back late", "Wytnij1", "late", "takes", part, cut, 2);
    // Where the clipboard stays out of reach, a cut keeps the text.
    row("menu copy, focus never back", "Kopiuj1", "away", "takes", "", text);
    row("menu cut, focus never back", "Wytnij1", "away", "takes", "", text);
    row("Ctrl+X refused", "ctrl+x", "kept", "refuses", "", text);
    row("context menu cut refused", "Wytnij2", "back", "refuses", "", text);
    // A desktop that never says it took the content may still cancel it: the cut keeps
    // the text rather than risk it.
    row("Ctrl+X unanswered", "ctrl+x", "kept", "silent", "", text);
    row("menu cut unanswered", "Wytnij1", "back", "silent", "", text);
    // Refused where the compositor lets a keeper set the clipboard without the focus: the
    // keeper holds the content, and only then does the cut remove it.
    row("Ctrl+C refused, kept by a keeper", "ctrl+c", "kept", "refuses", part, text, 1, true);
    row("menu cut refused, kept by a keeper", "Wytnij1", "back", "refuses", part, cut, 1, true);
    row("menu copy, focus never back, kept by a keeper", "Kopiuj1", "away", "takes", part, text, 1,
        true);
    // A change Qt reports as it learns the focus is gone is no answer.
    row("menu cut, focus taken away", "Wytnij1", "kept", "the focus away", "", text);
    row("menu cut, focus taken away, kept by a keeper", "Wytnij1", "kept", "the focus away", part,
        cut, 1, true);
}

void tst_Clipboard::copyAndCutWaitForTheCompositor()
{
    QFETCH(QString, command);
    QFETCH(QString, focus);
    QFETCH(QString, answers);
    QFETCH(QString, clipboard);
    QFETCH(QString, document);
    QFETCH(int, offers);
    QFETCH(bool, keeper);

    QWindow *window = Form1->windowHandle();
    // Shared, because the editor keeps the writer after this function has returned, until the form
    // is destroyed.
    auto compositor = std::make_shared<CompositorClipboard>();
    compositor->answers = answers;
    compositor->keeper = keeper;
    QWindow elsewhere;
    elsewhere.show();
    compositor->elsewhere = &elsewhere;
    // The focus that never comes back and the answer that never comes are waited for
    // briefly; every other wait has its default deadline, long enough for a loaded machine.
    ClipboardWriter::Waits waits = ClipboardWriter::defaultWaits;
    if (focus == QStringLiteral("away"))
        waits.focus = std::chrono::milliseconds(200);
    if (focus == QStringLiteral("late"))
        waits.focus = std::chrono::milliseconds(300);
    if (answers == QStringLiteral("silent"))
        waits.answer = std::chrono::milliseconds(200);
    // Each row sets its writer before the command runs, with the deadlines chosen above.
    edit()->setClipboardWriter(std::make_unique<FocusCheckingClipboard>(compositor, window, waits));
    setDocument(QStringLiteral("Zażółć gęślą"), 3, 8);
    Form1->activateWindow();
    // The focus must really be on the main window before the command runs; otherwise a "kept" row
    // could be refused for the wrong reason.
    QTRY_COMPARE(QGuiApplication::focusWindow(), window);

    // A menu's own window, as it closes.
    QWidget menu;
    if (focus != QStringLiteral("kept")) {
        menu.setWindowFlag(Qt::Tool);
        menu.show();
        menu.activateWindow();
        // Without this wait the command might run while the main window still has the focus, and
        // be accepted at once.
        QTRY_COMPARE(QGuiApplication::focusWindow(), menu.windowHandle());
        // For "late" the focus returns after 450 ms, beyond the 300 ms set above, so the first
        // offer goes out without it and is refused. For "back" 16 ms is well within the wait. For
        // "away" no timer is started.
        if (focus == QStringLiteral("back") || focus == QStringLiteral("late"))
            QTimer::singleShot(
                focus == QStringLiteral("late") ? 450 : 16, Form1, [] { Form1->activateWindow(); });
    }
    const std::map<QString, TMenuItem *> items { { "Kopiuj1", Form1->Kopiuj1 },
        { "Wytnij1", Form1->Wytnij1 }, { "Kopiuj2", Form1->Kopiuj2 },
        { "Wytnij2", Form1->Wytnij2 } };
    // A command that is not in the map, such as "ctrl+x", is read as a key sequence and typed into
    // the editor.
    if (items.count(command))
        items.at(command)->action()->trigger();
    else
        QTest::keySequence(edit(), QKeySequence(command));

    // Checked at once and without retrying, so the command may return only after the outcome is
    // settled.
    QCOMPARE(compositor->offers, offers);
    QCOMPARE(compositor->text, clipboard);
    QCOMPARE(documentText(edit()->document()), document);
    // A keeper is asked only where the desktop refused the content.
    const bool refused = answers != QStringLiteral("takes") || focus == QStringLiteral("away");
    QCOMPARE(compositor->keeperStarts > 0, refused);
}

void tst_Clipboard::contextMenuItemsActLikeMainMenu_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("Kopiuj") << "copy";
    QTest::newRow("Wytnij") << "cut";
    QTest::newRow("Wklej") << "paste";
    QTest::newRow("Zaznacz wszystko") << "selectAll";
}

// States no expected result of its own. It runs the same command from both menus and compares the
// text, the clipboard, the anchor and the caret.
void tst_Clipboard::contextMenuItemsActLikeMainMenu()
{
    QFETCH(QString, which);
    const auto run = [&](bool fromContextMenu) {
        // Both runs must begin alike. Without this reset the second cut would start from "adef",
        // which the first one left.
        setDocument(QStringLiteral("abcdef"), 1, 3);
        QGuiApplication::clipboard()->setText(QStringLiteral("Q"));
        TMenuItem *item = nullptr;
        if (which == "copy")
            item = fromContextMenu ? Form1->Kopiuj2 : Form1->Kopiuj1;
        else if (which == "cut")
            item = fromContextMenu ? Form1->Wytnij2 : Form1->Wytnij1;
        else if (which == "paste")
            item = fromContextMenu ? Form1->Wklej2 : Form1->Wklej1;
        else
            item = fromContextMenu ? Form1->Zaznaczwszystko2 : Form1->ZaznaczWszystko1;
        item->action()->trigger();
        const QTextCursor c = edit()->textCursor();
        return QStringList { edit()->toPlainText(), QGuiApplication::clipboard()->text(),
            QString::number(c.anchor()), QString::number(c.position()) };
    };
    const QStringList fromMainMenu = run(false);
    QCOMPARE(run(true), fromMainMenu);
}

ZAPISKOR_TEST_MAIN(tst_Clipboard)

#include "tst_clipboard.moc"
