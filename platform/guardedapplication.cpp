// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "guardedapplication.h"

#include "tapplication.h"

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{ }

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Without an Application object the exception is dropped here.
        if (Application)
            Application->HandleException(std::current_exception());
        // Reports the event as not handled, since the handler did not finish.
        return false;
    }
}
