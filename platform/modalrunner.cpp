// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "modalrunner.h"

#include "modalsurface.h"
#include "tapplication.h"

#include <QDialog>
#include <QEvent>
#include <QWindow>

namespace {

// Watches a dialog's window from its show on, when Qt has made the window: a dialog with a
// parent widget gets it from Qt only then, and creating it sooner changes how Qt shows it
// (on X11 the error box after a failed open was then never active).
class WatchWhenShown : public QObject
{
public:
    static void attach(QDialog &dialog)
    {
        static const char attached[] = "zapiskorWatchedWhenShown";
        if (dialog.property(attached).toBool())
            return;
        dialog.setProperty(attached, true);
        dialog.installEventFilter(new WatchWhenShown(dialog));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->windowHandle())
            ModalSurface::watch(*dialog->windowHandle());
        return false;
    }

private:
    explicit WatchWhenShown(QDialog &dialog)
        : QObject(&dialog)
    { }
};

// A dialog belongs to the main window, so that desktops place it over that window: on
// Wayland a program cannot place a window itself, and GNOME puts one that belongs to no
// window at the corner of the screen. Qt makes a dialog with a parent widget (the file
// dialogs) transient for that widget's window; for one without, the window active when it
// opens is none on Wayland while a closing menu has the focus. GNOME places a transient
// window over its parent only once it is also marked modal.
void belongToMainWindow(QDialog &dialog)
{
    const QWidget *main = Application ? Application->MainForm() : nullptr;
    if (!main || main == &dialog || !main->windowHandle())
        return;
    WatchWhenShown::attach(dialog);
    if (dialog.parentWidget())
        return;
    dialog.winId();
    dialog.windowHandle()->setTransientParent(main->windowHandle());
}

} // namespace

ModalRunner::Interceptor &ModalRunner::interceptor()
{
    static Interceptor current;
    return current;
}

int ModalRunner::exec(QDialog &dialog)
{
    belongToMainWindow(dialog);
    if (interceptor())
        return interceptor()(dialog);
    return dialog.exec();
}

ModalRunner::Scope::Scope(Interceptor interceptor)
    : m_previous(std::exchange(ModalRunner::interceptor(), std::move(interceptor)))
{ }

ModalRunner::Scope::~Scope()
{
    ModalRunner::interceptor() = std::move(m_previous);
}
