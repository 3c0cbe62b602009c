// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "clipboardkeeper.h"

#include "keeperwire.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <unistd.h>

extern char **environ;

namespace {

QString keeperProgram()
{
    const QString name = QStringLiteral(ZAPISKOR_KEEPER_NAME);
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString &candidate :
        { here.filePath(name), here.filePath(QStringLiteral(ZAPISKOR_KEEPER_FROM_BINDIR)) }) {
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return {};
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0)
            return false;
        done += n;
    }
    return ::lseek(fd, 0, SEEK_SET) == 0;
}

// The content travels in an in-memory file given to the keeper as its standard input,
// so nothing waits for the keeper to read it.
void spawnKeeper(const QString &program, const QByteArray &content)
{
    const int fd = ::memfd_create("zapiskor-clipboard", MFD_CLOEXEC);
    if (fd < 0)
        return;
    if (writeAll(fd, content)) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fd, STDIN_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // A session of its own, so that ending the program's process group leaves it.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        const QByteArray path = QFile::encodeName(program);
        char *argv[] = { const_cast<char *>(path.constData()), nullptr };
        pid_t pid = 0;
        posix_spawn(&pid, path.constData(), &actions, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ::close(fd);
}

} // namespace

void ClipboardKeeper::handOverIfOwned()
{
    // Only the desktop's clipboard needs keeping: on X11 or Wayland, natively or through
    // XWayland alike, for the keeper decides by the session. Qt's offscreen clipboard
    // lives in this process only.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->ownsClipboard())
        return;
    const QMimeData *data = clipboard->mimeData();
    const QString program = keeperProgram();
    if (!data || program.isEmpty())
        return;
    spawnKeeper(program, KeeperWire::serialize(*data));
}
