// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messageform.h"
#include "modalspy.h"
#include "tapplication.h"
#include "testmain.h"
#include "tform1.h"
#include "tmenuitem.h"
#include "trichedit.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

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
    m_application.reset();
    Form1 = nullptr;
}

void tst_MessageForm::informationCommandShowsTheText()
{
    QString text;
    QString title;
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
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(form.width() < 400 && form.height() < 300); // sized to a short text
    for (const QLabel *label : form.findChildren<QLabel *>())
        QVERIFY(label->pixmap().isNull()); // no icon
    const QPoint centre = form.screen()->availableGeometry().center();
    QVERIFY(qAbs(form.frameGeometry().center().x() - centre.x()) <= 1);
    QVERIFY(qAbs(form.frameGeometry().center().y() - centre.y()) <= 1);
    const QRect text = form.findChild<QLabel *>()->geometry();
    QVERIFY(text.bottom() < form.okButton()->geometry().top());
    QVERIFY(qAbs(form.okButton()->geometry().center().x() - form.width() / 2) <= 1);
}

void tst_MessageForm::closesBy_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("close box") << 0;
}

void tst_MessageForm::closesBy()
{
    QFETCH(int, key);
    MessageForm form(QStringLiteral("tekst"));
    form.open();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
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
    QTRY_VERIFY(QApplication::activeWindow() == Form1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("dalej"));
    QCOMPARE(Form1->RichEdit1->toPlainText(), QStringLiteral("dalej"));
}

void tst_MessageForm::copiesItsTextWithCtrlC()
{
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

ZAPISKOR_TEST_MAIN(tst_MessageForm)

#include "tst_messageform.moc"
