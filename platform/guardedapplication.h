// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>

// Qt's application object with a net under event delivery: an exception that escapes
// any event handler goes to the program's failure handling instead of unwinding
// through Qt, and the event loop goes on.
class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
