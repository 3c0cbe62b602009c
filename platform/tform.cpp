// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tform.h"

#include "tapplication.h"
#include "tmainmenu.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>

TForm::TForm(TApplication *owner)
    : QMainWindow(nullptr)
    , m_scroll(new QScrollArea(this))
    , m_client(new QWidget)
{
    Q_UNUSED(owner); // the application object keeps its forms in its own list
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setBackgroundRole(QPalette::Window);
    m_scroll->viewport()->setAutoFillBackground(true);
    m_client->setBackgroundRole(QPalette::Window);
    m_scroll->setWidget(m_client);
    setCentralWidget(m_scroll);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TForm::resumeSoon);
}

void TForm::setDesignedBounds(const QRect &outer)
{
    m_designedBounds = outer;
    m_frameSettled = false;
    placeOuterFrame();
}

void TForm::setMenu(TMainMenu *menu)
{
    menu->attachTo(this);
}

void TForm::setActiveControl(QWidget *control)
{
    control->setFocus();
    setFocusProxy(control);
}

void TForm::updateClientExtent()
{
    const QRect reach = m_client->childrenRect();
    m_client->setMinimumSize(reach.right() + 1, reach.bottom() + 1);
}

int TForm::logicalFromDevice(int devicePixels) const
{
    const QScreen *s = screen();
    const qreal ratio = s ? s->devicePixelRatio() : 1.0;
    return qRound(devicePixels / ratio);
}

// move() places the outer frame; resize() sets the inner size, so the frame the window
// manager adds has to be taken off once it is known. On Wayland the compositor places
// the window and Qt drops the position; the size holds.
void TForm::placeOuterFrame()
{
    if (!m_designedBounds.isValid())
        return;
    const QRect outer(logicalFromDevice(m_designedBounds.x()),
        logicalFromDevice(m_designedBounds.y()), logicalFromDevice(m_designedBounds.width()),
        logicalFromDevice(m_designedBounds.height()));
    const QRect inner = geometry();
    const QRect frameRect = frameGeometry();
    const QMargins frame(inner.left() - frameRect.left(), inner.top() - frameRect.top(),
        frameRect.right() - inner.right(), frameRect.bottom() - inner.bottom());
    resize(outer.size().shrunkBy(frame));
    move(outer.topLeft());
}

// The window manager's frame is known only once the window is mapped, on some
// desktops a moment later still.
void TForm::settleFrame()
{
    if (m_frameSettled || !isVisible() || isMaximized() || isMinimized() || isFullScreen())
        return;
    if (frameGeometry() == geometry())
        return;
    m_frameSettled = true;
    placeOuterFrame();
}

void TForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    settleFrame();
}

bool TForm::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        settleFrame();
    if (event->type() == QEvent::WindowUnblocked)
        m_afterModal = true;
    if (event->type() == QEvent::WindowUnblocked || event->type() == QEvent::WindowActivate)
        resumeSoon();
    return handled;
}

// A popup that outlived the modal window (its completion list) is gone.
bool TForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide) {
        watched->removeEventFilter(this);
        resumeSoon();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Once Qt has done with the event at hand: the window system's news and Qt's own records
// come in several steps.
void TForm::resumeSoon()
{
    if (m_afterModal)
        QTimer::singleShot(0, this, &TForm::resumeAfterModal);
}

// After a modal window closes, the form is active again when Qt's widgets say so, and only
// then is the focused control announced: Qt sends assistive technology no focus event when a
// modal window gives the focus back, so a screen reader would not know where the caret is.
// Qt's widgets may not learn of it, though: the window system's news that the form has the
// keyboard arrives while a popup of the closed window is still open (a file dialog's
// completion list when Return confirmed a name in it) and Qt drops it then; asking the window
// system again changes nothing, as the form has the keyboard already. The form therefore
// follows Qt's window-level record, which takes the news in any case.
void TForm::resumeAfterModal()
{
    if (!m_afterModal || !isVisible() || QGuiApplication::modalWindow())
        return;
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->installEventFilter(this);
        return;
    }
    if (QApplication::activeWindow() == this) {
        m_afterModal = false;
        announceFocus();
        return;
    }
    const QWindow *focusWindow = QGuiApplication::focusWindow();
    if (focusWindow && focusWindow == windowHandle())
        catchUpActivation();
    else if (!focusWindow || !focusWindow->isVisible())
        activateWindow();
}

// Brings Qt's widgets up to the activation the window system reported. Qt deprecates this
// call as a request for activation (activateWindow() is that), which is not what it does here.
void TForm::catchUpActivation()
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(this);
    QT_WARNING_POP
}

void TForm::announceFocus()
{
    QWidget *focused = QApplication::focusWidget();
    if (!QAccessible::isActive() || !focused || focused->window() != this)
        return;
    QAccessibleEvent focus(focused, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void TForm::closeEvent(QCloseEvent *event)
{
    if (Application && Application->MainForm() == this) {
        // The main form stays on screen until the program's teardown takes it away.
        event->ignore();
        Application->Terminate();
        return;
    }
    QMainWindow::closeEvent(event);
}
