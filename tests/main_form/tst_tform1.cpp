// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyboard.h"
#include "modalspy.h"
#include "tapplication.h"
#include "testmain.h"
#include "tform1.h"
#include "tmainmenu.h"
#include "tmenuitem.h"
#include "tpopupmenu.h"
#include "trichedit.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <memory>

namespace {

// Tests the main form from outside, through its public components: layout, captions, menu keys,
// text limit, context menu, resizing and exit. init makes a fresh TApplication, which creates the
// form into the global Form1, and cleanup drops both, so each test starts with an unused form.
// Tests that depend on focus, opened menus or final geometry call showForm first; a few read the
// form without showing it. Methods ending in _data supply rows, and the method of the same name
// runs once per row. actionTexts gives the menu tests the texts with their key marks, in item
// order.
QStringList actionTexts(const std::vector<TMenuItem *> &items)
{
    QStringList texts;
    for (const TMenuItem *item : items)
        texts << item->action()->text();
    return texts;
}

} // namespace

class tst_TForm1 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowOpensAsDesigned();
    void componentsAndCaptions();
    void menuBarKeys();
    void dropDownKeysAreGivenWhenMenusOpen_data();
    void dropDownKeysAreGivenWhenMenusOpen();
    void everyItemEnabledWithoutShortcut();
    void editAreaSettings();
    void typingGoesToEditArea();
    void enterAndShiftEnterInsertOneLineBreak();
    void tabInsertsNothingAndKeepsFocus();
    void textLimitHoldsForTyping_data();
    void textLimitHoldsForTyping();
    void textLimitHoldsForInputMethods();
    void textLimitHoldsForPaste_data();
    void textLimitHoldsForPaste();
    void contextMenuOpensWhereAsked_data();
    void contextMenuOpensWhereAsked();
    void contextMenuHasItsOwnKeys();
    void uncoveredAreaOpensNoMenu();
    void resizingKeepsEditAreaAndShowsScrollBars();
    void exitCommandTerminates();
    void selectionHiddenWithoutFocus();

private:
    // Needs Form1 from init. Waits until the window is active, because focus and keyboard checks
    // are only meaningful once activation has arrived from the event loop.
    void showForm();
    TRichEdit *edit() const { return Form1->RichEdit1; }

    std::unique_ptr<TApplication> m_application;
};

void tst_TForm1::init()
{
    // The clipboard belongs to the process, not to a form, so text set by one paste row would
    // otherwise still be there in the next test. This runs before TApplication is made, so Qt's
    // own application object has to exist by then.
    QGuiApplication::clipboard()->clear();
    m_application = std::make_unique<TApplication>();
    m_application->CreateForm(Form1);
}

void tst_TForm1::cleanup()
{
    m_application.reset();
    // The global would otherwise keep the address of a form from the finished test until the next
    // CreateForm.
    Form1 = nullptr;
}

void tst_TForm1::showForm()
{
    Form1->show();
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

void tst_TForm1::windowOpensAsDesigned()
{
    showForm();
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Mój zapiskor"));
    // The offscreen platform draws no frame: the outer frame is the window itself.
    QCOMPARE(Form1->frameGeometry(), QRect(121, 123, 730, 521));
    QCOMPARE(Form1->font().pixelSize(), 11);
    QVERIFY(!Form1->font().bold() && !Form1->font().italic());
    QVERIFY(!Form1->windowIcon().isNull());
    QCOMPARE(Form1->windowState(), Qt::WindowNoState);
    // Focus has to land in the edit area on showing alone; nothing here sets it.
    QCOMPARE(QApplication::focusWidget(), edit());
    QCOMPARE(edit()->toPlainText(), QString());
}

void tst_TForm1::componentsAndCaptions()
{
    // The member names do not match what the menus hold: Edycje1 is the first menu, with the file
    // commands, and Forma1 is the second, with the editing commands. The order in each list is the
    // order on screen and is part of the check.
    const std::vector<TMenuItem *> bar { Form1->Edycje1, Form1->Forma1, Form1->Pomoc1 };
    QCOMPARE(Form1->Menu->items(), bar);
    const std::vector<TMenuItem *> file { Form1->Otwrz1, Form1->Zapisz1, Form1->Wyjd1 };
    QCOMPARE(Form1->Edycje1->items(), file);
    const std::vector<TMenuItem *> editMenu { Form1->Kopiuj1, Form1->Wklej1, Form1->Wytnij1,
        Form1->ZaznaczWszystko1 };
    QCOMPARE(Form1->Forma1->items(), editMenu);
    const std::vector<TMenuItem *> help { Form1->Copyright };
    QCOMPARE(Form1->Pomoc1->items(), help);
    const std::vector<TMenuItem *> popup { Form1->Kopiuj2, Form1->Wklej2, Form1->Wytnij2,
        Form1->Zaznaczwszystko2 };
    QCOMPARE(Form1->PopupMenu1->items(), popup);

    QCOMPARE(edit()->PopupMenu(), Form1->PopupMenu1);
    // Three steps up because QScrollArea puts its widget inside a viewport: from the edit area to
    // the scrolled widget, then the viewport, then the scroll area. An edit area set directly as
    // the scrolled widget would be only two steps away.
    QCOMPARE(edit()->parentWidget()->parentWidget()->parentWidget(),
        qobject_cast<QScrollArea *>(Form1->centralWidget()));
    QCOMPARE(Form1->menuBar(), Form1->Menu->menuBar());
    QVERIFY(Form1->OpenDialog1 && Form1->SaveDialog1);

    // Captions before their menus open: only the bar has keys yet.
    QCOMPARE(Form1->Otwrz1->Caption(), QStringLiteral("Otwórz"));
    QCOMPARE(Form1->Wyjd1->Caption(), QStringLiteral("Wyjdź"));
    QCOMPARE(Form1->ZaznaczWszystko1->Caption(), QStringLiteral("Zaznacz Wszystko"));
    QCOMPARE(Form1->Zaznaczwszystko2->Caption(), QStringLiteral("Zaznacz wszystko"));
    QCOMPARE(Form1->Copyright->Caption(), QStringLiteral("Zapiskor informacje"));
}

void tst_TForm1::menuBarKeys()
{
    const QList<QAction *> actions = Form1->menuBar()->actions();
    QStringList texts;
    for (const QAction *action : actions)
        texts << action->text();
    // Pomoc is marked on its second letter because P already belongs to Plik. Each key may occur
    // once in the bar.
    QCOMPARE(texts, (QStringList { "&Plik", "&Edycja", "P&omoc" }));
}

void tst_TForm1::dropDownKeysAreGivenWhenMenusOpen_data()
{
    QTest::addColumn<int>("barIndex");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("Plik") << 0 << QStringList { "&Otwórz", "&Zapisz", "&Wyjdź" };
    // Wytnij gets y because Wklej, earlier in the same menu, has W. Keys need to differ only
    // within one menu, so Z can appear here as well as under Plik.
    QTest::newRow("Edycja") << 1
                            << QStringList { "&Kopiuj", "&Wklej", "W&ytnij", "&Zaznacz Wszystko" };
    QTest::newRow("Pomoc") << 2 << QStringList { "&Zapiskor informacje" };
}

void tst_TForm1::dropDownKeysAreGivenWhenMenusOpen()
{
    QFETCH(int, barIndex);
    QFETCH(QStringList, captions);
    showForm();
    TMenuItem *barItem = Form1->Menu->items()[size_t(barIndex)];
    // popup returns at once, unlike exec, so the test can go on to read the texts while the menu
    // is open.
    barItem->menu()->popup(Form1->mapToGlobal(QPoint(0, 0)));
    QTRY_VERIFY(barItem->menu()->isVisible());
    QCOMPARE(actionTexts(barItem->items()), captions);
    barItem->menu()->close();
    // A second opening must not mark the captions again, which would turn "&Otwórz" into something
    // like "&&Otwórz".
    barItem->menu()->popup(Form1->mapToGlobal(QPoint(0, 0)));
    QCOMPARE(actionTexts(barItem->items()), captions); // marks stay as given
    barItem->menu()->close();
}

void tst_TForm1::everyItemEnabledWithoutShortcut()
{
    std::vector<TMenuItem *> all = Form1->PopupMenu1->items();
    for (TMenuItem *bar : Form1->Menu->items()) {
        all.push_back(bar);
        // Both iterators must come from the same container, so this relies on items() returning a
        // reference to the item's own list.
        all.insert(all.end(), bar->items().begin(), bar->items().end());
    }
    // Guards the loop below against running over too few items: 4 in the context menu, 3 in the
    // bar, then 3, 4 and 1 in the menus under it.
    QCOMPARE(all.size(), size_t(15));
    for (const TMenuItem *item : all) {
        QVERIFY(item->action()->isEnabled());
        QVERIFY(item->action()->isVisible());
        QVERIFY(!item->action()->isCheckable());
        QVERIFY(item->action()->shortcut().isEmpty());
        QVERIFY(item->action()->icon().isNull());
    }
}

void tst_TForm1::editAreaSettings()
{
    showForm();
    // The edit area has a fixed size of its own, relative to its parent, and does not fill the
    // window; the resizing test holds it to the same rectangle.
    QCOMPARE(edit()->geometry(), QRect(0, 0, 721, 465));
    // The edit area never shows bars of its own. Those that appear in a small window belong to the
    // scroll area around it.
    QCOMPARE(edit()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(edit()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(edit()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(!edit()->isReadOnly());
    QCOMPARE(edit()->viewport()->cursor().shape(), Qt::IBeamCursor);
    QCOMPARE(edit()->textLimit(), 65536);
    QCOMPARE(edit()->font().pixelSize(), 11);
    QVERIFY(!edit()->accessibleName().isEmpty());
}

void tst_TForm1::typingGoesToEditArea()
{
    showForm();
    // Sent to whatever has the focus rather than to edit(), so the text arrives only if showing
    // the form really put the focus there.
    typeText(QApplication::focusWidget(), QStringLiteral("Zażółć gęślą"));
    QCOMPARE(edit()->toPlainText(), QStringLiteral("Zażółć gęślą"));
}

void tst_TForm1::enterAndShiftEnterInsertOneLineBreak()
{
    showForm();
    QTest::keyClicks(edit(), QStringLiteral("a"));
    QTest::keyClick(edit(), Qt::Key_Return);
    QTest::keyClicks(edit(), QStringLiteral("b"));
    // By default Qt answers Shift+Enter with a line separator inside the same block. Here it has
    // to start a new block like plain Enter, which is why three blocks are expected.
    QTest::keyClick(edit(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(edit(), QStringLiteral("c"));
    QCOMPARE(edit()->document()->blockCount(), 3);
    QCOMPARE(edit()->document()->findBlockByNumber(1).text(), QStringLiteral("b"));
    // Each break counts as one character: a, break, b, break, c.
    QCOMPARE(edit()->textLength(), 5);
}

void tst_TForm1::tabInsertsNothingAndKeepsFocus()
{
    showForm();
    QTest::keyClicks(edit(), QStringLiteral("x"));
    QTest::keyClick(edit(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), edit());
    QCOMPARE(edit()->toPlainText(), QStringLiteral("x"));
}

void tst_TForm1::textLimitHoldsForTyping_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("filled");
    QTest::addColumn<bool>("selectLast");
    QTest::addColumn<int>("expectedLength");
    QTest::newRow("full: key refused") << 65536 << 65536 << false << 65536;
    // From 65535 the b brings the text to 65536 and the c is refused, so the limit itself is still
    // a permitted length.
    QTest::newRow("one short: key taken, next refused") << 65536 << 65535 << false << 65536;
    // The selected last character makes room for b, which leaves the length at 65536; c then finds
    // no room.
    QTest::newRow("full, selection replaced") << 65536 << 65536 << true << 65536;
    // Both letters fit, 65536 + 2 = 65538, so raisedTextLimit has to lie above that for the line
    // break typed afterwards to fit too.
    QTest::newRow("raised limit") << TRichEdit::raisedTextLimit << 65536 << false << 65538;
}

void tst_TForm1::textLimitHoldsForTyping()
{
    QFETCH(int, limit);
    QFETCH(int, filled);
    QFETCH(bool, selectLast);
    QFETCH(int, expectedLength);

    showForm();
    edit()->setTextLimit(limit);
    edit()->setPlainText(QString(filled, u'a'));
    edit()->moveCursor(QTextCursor::End);
    // Selects the final a, so that the first typed letter replaces it instead of adding to the
    // length.
    if (selectLast)
        edit()->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
    edit()->document()->setModified(false);
    QTest::keyClicks(edit(), QStringLiteral("bc"));
    QCOMPARE(edit()->textLength(), expectedLength);
    if (selectLast)
        QVERIFY(edit()->toPlainText().endsWith(u'b'));
    QTest::keyClick(edit(), Qt::Key_Return);
    // A line break obeys the limit like a letter. With room left it adds one, as from 65538 to
    // 65539 in the raised row; in the other rows the text is already full and stays as it is.
    QCOMPARE(edit()->textLength(), expectedLength + (limit > expectedLength ? 1 : 0));
}

void tst_TForm1::textLimitHoldsForInputMethods()
{
    showForm();
    // Leaves room for three UTF-16 units. The two letters take two of them, and the last character
    // needs a pair, so it is dropped whole and the length ends at 65535, one below the limit.
    edit()->setPlainText(QString(65533, u'a'));
    edit()->moveCursor(QTextCursor::End);
    QInputMethodEvent commit;
    // Two letters and a character outside the basic plane: the pair is never split.
    commit.setCommitString(QStringLiteral("źż") + QString::fromUcs4(U"\U0001F600"));
    QApplication::sendEvent(edit(), &commit);
    QCOMPARE(edit()->textLength(), 65535);
    QVERIFY(edit()->toPlainText().endsWith(QStringLiteral("aźż")));
}

void tst_TForm1::textLimitHoldsForPaste_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("pasted");
    QTest::addColumn<int>("expectedLength");
    QTest::newRow("short paste") << 65536 << 10 << 100 << 110;
    // Only the first 65526 of the pasted characters fit after the 10 already there. The paste is
    // shortened, not refused.
    QTest::newRow("long paste cut at the limit") << 65536 << 10 << 100000 << 65536;
    QTest::newRow("nothing fits") << 65536 << 65536 << 5 << 65536;
    QTest::newRow("raised limit takes it whole")
        << TRichEdit::raisedTextLimit << 10 << 100000 << 100010;
}

void tst_TForm1::textLimitHoldsForPaste()
{
    QFETCH(int, limit);
    QFETCH(int, existing);
    QFETCH(int, pasted);
    QFETCH(int, expectedLength);

    showForm();
    edit()->setTextLimit(limit);
    edit()->setPlainText(QString(existing, u'a'));
    edit()->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(QString(pasted, u'b'));
    // Pastes through the menu command, so the limit is checked on the path the user takes and not
    // only on a direct call to the edit area.
    Form1->Wklej1->action()->trigger();
    QCOMPARE(edit()->textLength(), expectedLength);
}

void tst_TForm1::contextMenuOpensWhereAsked_data()
{
    QTest::addColumn<QString>("request");
    QTest::newRow("right click") << "mouse";
    QTest::newRow("menu key") << "menu";
    QTest::newRow("Shift+F10") << "shift-f10";
}

void tst_TForm1::contextMenuOpensWhereAsked()
{
    QFETCH(QString, request);
    showForm();
    Form1->menuBar()->setFocus(); // the request gives the edit area the focus back
    const QPoint local(200, 150);
    // Both keyboard requests open the menu at the top left corner of the viewport, wherever the
    // cursor stands. Only the mouse branch replaces this with the point clicked.
    QPoint expected = edit()->viewport()->mapToGlobal(QPoint(0, 0));
    if (request == "mouse") {
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, local, edit()->viewport()->mapToGlobal(local));
        QApplication::sendEvent(edit()->viewport(), &event);
        expected = edit()->viewport()->mapToGlobal(local);
    } else if (request == "menu") {
        // Carries the cursor's position, as a keyboard request would, to show that the menu does
        // not open there.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, edit()->cursorRect().center(),
            edit()->viewport()->mapToGlobal(edit()->cursorRect().center()));
        QApplication::sendEvent(edit()->viewport(), &event);
    } else {
        QTest::keyClick(edit(), Qt::Key_F10, Qt::ShiftModifier);
    }
    QMenu *menu = Form1->PopupMenu1->menu();
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), expected);
    QVERIFY(edit()->hasFocus());
    menu->close();
}

void tst_TForm1::contextMenuHasItsOwnKeys()
{
    showForm();
    // Opens the menu directly, without a context menu event, so the keys must be given by the
    // opening itself. The last caption has a small w, unlike its counterpart in the bar.
    Form1->PopupMenu1->Popup(edit()->mapToGlobal(QPoint(5, 5)));
    QCOMPARE(actionTexts(Form1->PopupMenu1->items()),
        (QStringList { "&Kopiuj", "&Wklej", "W&ytnij", "&Zaznacz wszystko" }));
    Form1->PopupMenu1->menu()->close();
}

void tst_TForm1::uncoveredAreaOpensNoMenu()
{
    showForm();
    Form1->resize(1000, 800);
    QWidget *client = Form1->clientArea();
    // The client area has to grow past the 721 pixels of the edit area before there is a bare
    // strip to its right to click on.
    QTRY_VERIFY(client->width() > 721);
    const QPoint outside(client->width() - 5, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, outside, client->mapToGlobal(outside));
    QApplication::sendEvent(client, &event);
    QVERIFY(!Form1->PopupMenu1->menu()->isVisible());
}

void tst_TForm1::resizingKeepsEditAreaAndShowsScrollBars()
{
    showForm();
    auto *scroll = qobject_cast<QScrollArea *>(Form1->centralWidget());
    QVERIFY(scroll);

    Form1->resize(1100, 900);
    QTRY_COMPARE(Form1->size(), QSize(1100, 900));
    QCOMPARE(edit()->geometry(), QRect(0, 0, 721, 465));
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    const QImage shot = Form1->grab().toImage();
    // The point (900, 600) lies outside the 721 by 465 edit area but inside the enlarged client
    // area, so the window colour must show there.
    const QPoint bare = Form1->clientArea()->mapTo(Form1, QPoint(900, 600));
    QCOMPARE(shot.pixelColor(bare), Form1->palette().color(QPalette::Window));

    // Smaller than the edit area in both directions, so both bars are needed.
    Form1->resize(400, 300);
    QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible());
    QVERIFY(scroll->verticalScrollBar()->isVisible());
    QCOMPARE(edit()->size(), QSize(721, 465));
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
    // Scrolled fully right, the edit area's right edge must be inside the viewport; otherwise its
    // last columns could never be reached.
    QVERIFY(edit()->mapTo(scroll->viewport(), QPoint(721, 0)).x() <= scroll->viewport()->width());

    Form1->showMaximized();
    QTRY_VERIFY(Form1->isMaximized());
    QCOMPARE(edit()->geometry(), QRect(0, 0, 721, 465));
}

void tst_TForm1::exitCommandTerminates()
{
    showForm();
    QTest::keyClicks(edit(), QStringLiteral("niezapisany tekst"));
    // Has to exist before the command runs to record any dialog it opens. An empty record shows
    // that exit does not ask about the unsaved text typed above.
    ModalSpy spy;
    Form1->Wyjd1->action()->trigger();
    QTRY_VERIFY(Application->Terminated());
    QVERIFY(spy.shown().isEmpty());
}

void tst_TForm1::selectionHiddenWithoutFocus()
{
    // Checks colours only and moves no focus. An inactive highlight equal to the background makes
    // a selection blend in; the second check makes sure the active highlight does stand out, since
    // otherwise a selection would never be seen.
    const QPalette p = edit()->palette();
    QCOMPARE(p.color(QPalette::Inactive, QPalette::Highlight),
        p.color(QPalette::Active, QPalette::Base));
    QVERIFY(p.color(QPalette::Active, QPalette::Highlight)
        != p.color(QPalette::Active, QPalette::Base));
}

ZAPISKOR_TEST_MAIN(tst_TForm1)

#include "tst_tform1.moc"
