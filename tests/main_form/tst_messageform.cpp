// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exception.h"
#include "messageform.h"
#include "modalspy.h"
#include "tapplication.h"
#include "testmain.h"
#include "tform1.h"
#include "tmenuitem.h"
#include "topendialog.h"
#include "trichedit.h"
#include "tsavedialog.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

// Checks the program's message box from both sides: built directly to look at its layout, keys and
// clipboard copy, and raised by the real commands to see its text and owner window. Each test gets
// a new TApplication and main window from init(), and cleanup() drops them, so Form1 and
// Application can be used in the test bodies. Where a command raises the dialog, a ModalSpy
// callback plays the user and returns the dialog's result. The spy therefore has to exist before
// the command is triggered.
class tst_MessageForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void informationCommandShowsTheText();
    void windowLooksAsItShould();
    void closesBy_data();
    void closesBy();
    void mainWindowTakesInputAgain();
    void copiesItsTextWithCtrlC();
    void belongsToTheMainWindow_data();
    void belongsToTheMainWindow();

private:
    std::unique_ptr<TApplication> m_application;
};

void tst_MessageForm::init()
{
    m_application = std::make_unique<TApplication>();
    m_application->CreateForm(Form1);
}

void tst_MessageForm::cleanup()
{
    // Form1 is a global that outlives the test, so it is set to null once the application is gone
    // and does not carry over to the next init().
    m_application.reset();
    Form1 = nullptr;
}

void tst_MessageForm::informationCommandShowsTheText()
{
    QString text;
    QString title;
    // The text is copied out here because the dialog is at hand only inside the callback. A dialog
    // of another class leaves the text null, which splits into a single line and fails the count
    // of four.
    ModalSpy spy([&](QDialog &dialog) {
        auto *form = qobject_cast<MessageForm *>(&dialog);
        text = form ? form->text() : QString();
        title = dialog.windowTitle();
        return int(QDialog::Accepted);
    });
    Form1->Copyright->action()->trigger();
    QCOMPARE(spy.shown().size(), 1);
    const QStringList lines = text.split(u'\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("Zapiskor"));
    QCOMPARE(lines[1], QStringLiteral(" Wersja 1.0"));
    QVERIFY(lines[2].startsWith(u' ') && !lines[2].startsWith(QStringLiteral("  ")));
    QVERIFY(lines[3].startsWith(u' ') && lines[3].size() > 1);
    QVERIFY(!text.contains(u'\r') && !text.endsWith(u'\n'));
    QCOMPARE(title, Application->Title());
    // If these strings were equal, the comparison above could not tell which of them the box uses
    // as its title.
    QVERIFY(title != Form1->windowTitle() && title != Form1->Copyright->Caption());
}

void tst_MessageForm::windowLooksAsItShould()
{
    MessageForm form(QStringLiteral("Zapiskor\n Wersja 1.0"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), Application->Title());
    QCOMPARE(form.windowModality(), Qt::ApplicationModal);
    QCOMPARE(form.findChildren<QPushButton *>().size(), 1);
    QCOMPARE(form.okButton()->text(), QStringLiteral("OK"));
    QVERIFY(form.okButton()->isDefault());
    QVERIFY(form.okButton()->hasFocus());
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint) && !(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(form.width() < 400 && form.height() < 300); // sized to a short text
    for (const QLabel *label : form.findChildren<QLabel *>())
        QVERIFY(label->pixmap().isNull()); // no icon
    const QPoint centre = form.screen()->availableGeometry().center();
    QVERIFY(qAbs(form.frameGeometry().center().x() - centre.x()) <= 1);
    QVERIFY(qAbs(form.frameGeometry().center().y() - centre.y()) <= 1);
    const QRect text = form.findChild<QLabel *>()->geometry();
    QVERIFY(text.bottom() < form.okButton()->geometry().top());
    // QRect::center() rounds down for even widths: a button at x 100 and 80 wide has its centre at
    // 139, while half of a form 280 wide is 140. Hence the tolerance of one pixel.
    QVERIFY(qAbs(form.okButton()->geometry().center().x() - form.width() / 2) <= 1);
}

void tst_MessageForm::closesBy_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("Space") << int(Qt::Key_Space);
    // Zero stands for no key; closesBy() then calls close() instead.
    QTest::newRow("close box") << 0;
}

void tst_MessageForm::closesBy()
{
    QFETCH(int, key);
    MessageForm form(QStringLiteral("tekst"));
    form.open();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Keys go to the widget with the focus, as real typing does; Space presses a button only when
    // the button has the focus.
    if (key == 0)
        form.close();
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QTRY_VERIFY(!form.isVisible());
}

void tst_MessageForm::mainWindowTakesInputAgain()
{
    Form1->show();
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    ModalSpy spy([](QDialog &dialog) {
        dialog.open();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        return dialog.result();
    });
    Form1->Copyright->action()->trigger();
    // The window system hands activation back in its own time, and until then there may be no
    // focus widget to type into.
    QTRY_VERIFY(QApplication::activeWindow() == Form1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("dalej"));
    QCOMPARE(Form1->RichEdit1->toPlainText(), QStringLiteral("dalej"));
}

void tst_MessageForm::copiesItsTextWithCtrlC()
{
    // The clipboard is shared with the other tests, so it is emptied to make sure that the text
    // found later comes from this copy.
    QGuiApplication::clipboard()->clear();
    MessageForm form(QStringLiteral("Zapiskor\n Wersja 1.0"));
    form.open();
    QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY(copied.contains(Application->Title()));
    QVERIFY(copied.contains(QStringLiteral("Zapiskor\n Wersja 1.0")));
    QVERIFY(copied.contains(QStringLiteral("OK")));
    QVERIFY(form.isVisible());
}

void tst_MessageForm::belongsToTheMainWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("information box") << "information";
    QTest::newRow("error display") << "error";
    QTest::newRow("open dialog") << "open";
    QTest::newRow("save dialog") << "save";
}

// Desktops place a dialog over the window it belongs to; on Wayland nothing else places it.
void tst_MessageForm::belongsToTheMainWindow()
{
    QFETCH(QString, window);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    // As while a closing menu has the focus: no window of the program is active.
    QWidget menu;
    menu.setWindowFlag(Qt::Tool);
    menu.show();
    menu.activateWindow();
    QTRY_COMPARE(QGuiApplication::focusWindow(), menu.windowHandle());
    menu.hide();
    // With no active window, the dialogs cannot find their owner through activeWindow() and must
    // get it another way.
    QTRY_VERIFY(!QApplication::activeWindow());

    const QWindow *owner = nullptr;
    bool shown = false;
    // The owner is read while the dialog is on screen, since a widget has no window handle before
    // its native window exists. The results are kept outside and checked once the command has
    // returned.
    ModalSpy spy([&](QDialog &dialog) {
        dialog.show();
        shown = QTest::qWaitForWindowExposed(&dialog);
        owner = dialog.windowHandle()->transientParent();
        dialog.hide();
        return int(QDialog::Rejected);
    });
    if (window == QStringLiteral("information"))
        Form1->Copyright->action()->trigger();
    else if (window == QStringLiteral("error"))
        Application->ShowException(Exception(QStringLiteral("Nie można otworzyć pliku")));
    else if (window == QStringLiteral("open"))
        Form1->OpenDialog1->Execute();
    else
        Form1->SaveDialog1->Execute();
    QCOMPARE(spy.shown().size(), 1);
    QVERIFY(shown);
    QCOMPARE(owner, Form1->windowHandle());
}

ZAPISKOR_TEST_MAIN(tst_MessageForm)

#include "tst_messageform.moc"
