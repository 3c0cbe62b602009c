// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "clipboardkeeper.h"

#include "eventswithoutinput.h"
#include "filedescriptor.h"
#include "keeperwire.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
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

// Keepers started while the program runs end when another program takes the clipboard:
// each is reaped by the next start, so that no ended one stays behind as a zombie.
std::vector<pid_t> &startedKeepers()
{
    static std::vector<pid_t> pids;
    return pids;
}

void reapEndedKeepers()
{
    std::erase_if(
        startedKeepers(), [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

// The content travels in an in-memory file given to the keeper as its standard input,
// so nothing waits for the keeper to read it. A keeper asked for a report writes it to
// report, its standard output.
bool spawnKeeper(const QString &program, const QByteArray &content, int report = -1)
{
    reapEndedKeepers();
    const FileDescriptor input(::memfd_create("zapiskor-clipboard", MFD_CLOEXEC));
    if (!input.isValid() || !writeAll(input.get(), content))
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input.get(), STDIN_FILENO);
    if (report >= 0)
        posix_spawn_file_actions_adddup2(&actions, report, STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own, so that ending the program's process group leaves it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const QByteArray path = QFile::encodeName(program);
    char *argv[] = { const_cast<char *>(path.constData()),
        report >= 0 ? const_cast<char *>(KeeperWire::reportArgument) : nullptr, nullptr };
    pid_t pid = 0;
    const bool started
        = posix_spawn(&pid, path.constData(), &actions, &attributes, argv, environ) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (started)
        startedKeepers().push_back(pid);
    return started;
}

// Reads what the keeper has said so far into said; true once it has said all it will.
bool reportEnded(int report, QByteArray &said)
{
    char buffer[64];
    for (;;) {
        const ssize_t n = ::read(report, buffer, sizeof buffer);
        if (n > 0) {
            said.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The end of the pipe, or an error other than "nothing yet".
        return n == 0 || errno != EAGAIN || said.endsWith('\n');
    }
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

bool ClipboardKeeper::holdNow(const QMimeData &data, std::chrono::milliseconds wait)
{
    const QString program = keeperProgram();
    int ends[2];
    if (program.isEmpty() || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    const FileDescriptor report(ends[0]);
    FileDescriptor keeperEnd(ends[1]);
    if (!spawnKeeper(program, KeeperWire::serialize(data), keeperEnd.get()))
        return false;
    // Only the keeper's copy of its end is left, so the pipe ends when the keeper does.
    keeperEnd.close();
    QByteArray said;
    EventsWithoutInput::runUntil([&] { return reportEnded(report.get(), said); }, wait);
    return said == KeeperWire::heldReport;
}
