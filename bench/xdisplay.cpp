// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xdisplay.h"

#include "windowwatcher.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Runs Xvfb and openbox as child processes over a private home folder. The constructor makes the
// folders; start then brings up the server, learns its display name, and starts the window manager
// with an environment that carries that name. Other programs should take environment() only after
// start has succeeded, because DISPLAY has no value before.
const QString serverProgram = QStringLiteral("/usr/bin/Xvfb");
const QString windowManagerProgram = QStringLiteral("/usr/bin/openbox");
constexpr auto startLimit = std::chrono::seconds(15);

} // namespace

XDisplay::XDisplay(const QString &folder)
    : m_home(QDir(folder).filePath(QStringLiteral("home")))
{
    // The empty entry makes the home folder itself.
    for (const char *sub : { "", ".config", ".cache", ".local/share", "runtime" })
        QDir().mkpath(QDir(m_home).filePath(QString::fromLatin1(sub)));
    // XDG_RUNTIME_DIR must be accessible to its owner alone.
    QFile::setPermissions(QDir(m_home).filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

XDisplay::~XDisplay()
{
    // The window manager is a client of the server, so it is told to stop first.
    m_windowManager.terminate();
    m_server.terminate();
}

QStringList XDisplay::environment() const
{
    return { QStringLiteral("PATH=/usr/local/bin:/usr/bin:/bin"), QStringLiteral("HOME=") + m_home,
        QStringLiteral("XDG_CONFIG_HOME=") + m_home + QStringLiteral("/.config"),
        QStringLiteral("XDG_CACHE_HOME=") + m_home + QStringLiteral("/.cache"),
        QStringLiteral("XDG_DATA_HOME=") + m_home + QStringLiteral("/.local/share"),
        QStringLiteral("XDG_RUNTIME_DIR=") + m_home + QStringLiteral("/runtime"),
        QStringLiteral("LANG=C.UTF-8"), QStringLiteral("LC_ALL=C.UTF-8"),
        QStringLiteral("QT_QPA_PLATFORM=xcb"),
        QStringLiteral("DISPLAY=") + QString::fromLatin1(m_name) };
}

bool XDisplay::start(QString &error)
{
    // The order matters: the window manager needs the m_name that startServer sets.
    return startServer(error) && startWindowManager(error);
}

// Xvfb picks a free display itself and writes its number to the pipe it is given.
bool XDisplay::startServer(QString &error)
{
    if (!QFileInfo(serverProgram).isExecutable()) {
        error = QStringLiteral("Xvfb is not installed");
        return false;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        error = QStringLiteral("no pipe");
        return false;
    }
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // The server inherits the pipe's write end and is told its number; the read end closes on
    // exec. With -noreset it does not start over when its last client leaves.
    const bool started = m_server.start(
        { serverProgram, QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
            QStringLiteral("-noreset"), QStringLiteral("-displayfd"), QString::number(fds[1]) },
        environment());
    ::close(fds[1]);
    QByteArray number;
    const auto deadline = BenchClock::now() + startLimit;
    // The number may arrive in pieces, so reading goes on until the newline. The parent has closed
    // its write end, so a server that exits ends the loop with a read of 0; the short poll keeps
    // the deadline in view.
    while (started && !number.endsWith('\n') && BenchClock::now() < deadline) {
        pollfd one { fds[0], POLLIN, 0 };
        if (::poll(&one, 1, 100) <= 0)
            continue;
        char buffer[16];
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, got);
    }
    ::close(fds[0]);
    if (!number.endsWith('\n')) {
        error = QStringLiteral("Xvfb did not start");
        return false;
    }
    // "99\n" becomes ":99".
    m_name = ':' + number.trimmed();
    return true;
}

bool XDisplay::startWindowManager(QString &error)
{
    if (!QFileInfo(windowManagerProgram).isExecutable()) {
        error = QStringLiteral("openbox is not installed");
        return false;
    }
    if (!m_windowManager.start(
            { windowManagerProgram, QStringLiteral("--sm-disable") }, environment())) {
        error = QStringLiteral("openbox did not start");
        return false;
    }
    // A running process is not enough: a window manager shows that it manages screen 0 by owning
    // the WM_S0 selection. This watcher disconnects on return.
    WindowWatcher watcher(m_name);
    if (!watcher.waitForSelectionOwner("WM_S0", true, BenchClock::now() + startLimit)) {
        error = QStringLiteral("openbox never took charge of the screen");
        return false;
    }
    return true;
}
