// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accessibilityon.h"
#include "testmain.h"
#include "tform.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWindow>

namespace {

struct Heard
{
    QObject *object;
    // Whether Qt's widgets had the object's window active and the object focused.
    bool focused;
};

QList<Heard> focusEvents;

void hear(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::Focus)
        return;
    auto *widget = qobject_cast<QWidget *>(event->object());
    const bool focused = widget && QApplication::activeWindow() == widget->window()
        && QApplication::focusWidget() == widget;
    focusEvents.append({ event->object(), focused });
}

bool heardFocusOn(QObject *object)
{
    return std::any_of(focusEvents.cbegin(), focusEvents.cend(),
        [object](const Heard &heard) { return heard.object == object && heard.focused; });
}

// How the keyboard comes back to the main window as a modal window closes.
enum class Return {
    // The window system gives it back.
    Given,
    // Nothing gives it back: the form asks for it.
    Asked,
    // The window system gives it back while a popup of the closed window, such as a file
    // dialog's completion list, is still open: Qt's widgets drop the news.
    GivenUnderPopup,
};

} // namespace

class tst_TForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void focusIsAnnouncedOnceActiveAfterAModalWindow_data();
    void focusIsAnnouncedOnceActiveAfterAModalWindow();
};

void tst_TForm::initTestCase()
{
    QVERIFY(switchAccessibilityOn(&hear));
}

void tst_TForm::focusIsAnnouncedOnceActiveAfterAModalWindow_data()
{
    QTest::addColumn<Return>("back");
    QTest::newRow("given back") << Return::Given;
    QTest::newRow("asked for") << Return::Asked;
    QTest::newRow("given back under a popup") << Return::GivenUnderPopup;
}

// Qt sends no focus event as a modal window gives the focus back, and its widgets may not even
// learn that the form is active again: the form then brings them up to date and announces the
// focused control.
void tst_TForm::focusIsAnnouncedOnceActiveAfterAModalWindow()
{
    QFETCH(Return, back);
    TForm form(nullptr);
    auto *edit = new QPlainTextEdit(form.clientArea());
    form.setActiveControl(edit);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_COMPARE(QApplication::focusWidget(), edit);

    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    auto *name = new QLineEdit(&dialog);
    name->setFocus();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QWidget popup(&dialog, Qt::Popup);
    if (back == Return::GivenUnderPopup) {
        popup.show();
        QTRY_COMPARE(QApplication::activePopupWidget(), &popup);
    }

    focusEvents.clear();
    dialog.hide();
    if (back != Return::Asked)
        form.windowHandle()->requestActivate();
    if (back == Return::GivenUnderPopup) {
        QTRY_COMPARE(QGuiApplication::focusWindow(), form.windowHandle());
        popup.hide();
    }
    QTRY_COMPARE(QApplication::activeWindow(), &form);
    QCOMPARE(QApplication::focusWidget(), edit);
    QTRY_VERIFY(heardFocusOn(edit));
}

ZAPISKOR_TEST_MAIN(tst_TForm)
#include "tst_tform.moc"
