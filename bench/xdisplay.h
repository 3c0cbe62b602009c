// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "childprocess.h"

#include <QString>
#include <QStringList>

// A private X server (Xvfb) with the openbox window manager, as a user's desktop would
// have, for the figures that need real windows: start-up and exit.
class XDisplay
{
public:
    explicit XDisplay(const QString &folder);
    ~XDisplay();
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    // False, with the reason in error, when the server or the window manager cannot run.
    bool start(QString &error);

    QByteArray name() const { return m_name; }
    // What every program started on the display gets: the display, a private home and
    // the same UTF-8 locale, and nothing from the driver's desktop.
    QStringList environment() const;

private:
    bool startServer(QString &error);
    bool startWindowManager(QString &error);

    QString m_home;
    QByteArray m_name;
    ChildProcess m_server;
    ChildProcess m_windowManager;
};
