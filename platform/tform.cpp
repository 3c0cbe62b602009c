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

#include <utility>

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
    if (event->type() == QEvent::WindowUnblocked) {
        m_afterModal = true;
        QTimer::singleShot(0, this, &TForm::takeBackActivation);
    }
    const bool mayBeBack
        = event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowUnblocked;
    if (mayBeBack && isActiveWindow() && std::exchange(m_afterModal, false))
        QTimer::singleShot(0, this, &TForm::announceFocus);
    return handled;
}

// After a modal window closes, Qt does not always learn that the form is active again (the
// window manager gave it the keyboard, Qt's record stays empty): the form asks for the
// activation, and announces the focused control at once, as the activation may not come.
void TForm::takeBackActivation()
{
    if (!isVisible() || QApplication::activeWindow() || QGuiApplication::modalWindow())
        return;
    activateWindow();
    announceFocus();
}

// Qt sends assistive technology no focus event when a modal window gives the focus back, so a
// screen reader would not know where the caret is: the control with the focus is announced
// once Qt has done with the activation.
void TForm::announceFocus()
{
    QWidget *focused = focusWidget();
    if (!QAccessible::isActive() || !focused || QGuiApplication::modalWindow())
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
