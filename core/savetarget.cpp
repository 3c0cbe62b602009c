// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "savetarget.h"

#include "exception.h"
#include "fileio.h"
#include "filelock.h"
#include "platformtexts.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Linux gives up after 40 links in a path; a longer chain is a loop.
constexpr int maxLinks = 40;

// The mode bits decide, not access(2): root may write anything but must not overwrite a file
// its owner marked read-only.
bool grantsWrite(const struct stat &status)
{
    const uid_t me = geteuid();
    if (me == 0)
        return status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH);
    // The first class that matches decides alone, as in the kernel: the owner of a file with mode
    // 0466 is refused although group and others may write.
    if (status.st_uid == me)
        return status.st_mode & S_IWUSR;
    if (SaveTarget::isMemberOf(status.st_gid))
        return status.st_mode & S_IWGRP;
    return status.st_mode & S_IWOTH;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    // A slash at index 0 is the root folder; cutting there would leave an empty path.
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray readLink(const QByteArray &path, off_t sizeHint)
{
    // readlink() cuts a long target without an error. The spare byte makes that visible: a result
    // that fills the buffer may be cut and is read again with twice the room.
    QByteArray target(qsizetype(sizeHint) + 1, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return {};
        if (length < target.size())
            return target.left(length);
        target.resize(target.size() * 2);
    }
}

} // namespace

SaveTarget::SaveTarget(const QString &path, const QString &shownPath)
    : m_shownPath(shownPath)
    , m_path(resolveLinks(QFile::encodeName(path)))
{
    checkName();
    struct stat status;
    // ENOENT means a new name: nothing is opened, m_status stays zeroed and exists() returns
    // false.
    if (::lstat(m_path.constData(), &status) == 0)
        openExisting(status);
    else if (errno != ENOENT)
        refuse();
}

QByteArray SaveTarget::folder() const
{
    return folderOf(m_path);
}

bool SaveTarget::isMemberOf(gid_t group)
{
    if (group == getegid())
        return true;
    const int count = FileIo::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(size_t(count), 0);
    // The list may have shrunk since it was counted, or the call may fail.
    const int got = std::clamp(FileIo::getgroups(count, groups.data()), 0, count);
    const auto listed = groups.begin() + got;
    return std::find(groups.begin(), listed, group) != listed;
}

bool SaveTarget::canBeReplaced() const
{
    // Replacing one of several hard links would leave the other names with the old content.
    if (m_status.st_nlink != 1)
        return false;
    return geteuid() == 0 || (m_status.st_uid == geteuid() && isMemberOf(m_status.st_gid));
}

void SaveTarget::refuse() const
{
    throw EFCreateError(PlatformTexts::cannotCreateFile(m_shownPath));
}

QByteArray SaveTarget::resolveLinks(QByteArray path) const
{
    // 40 links are followed and the 41st lookup returns the path; one link more ends in refuse().
    for (int hop = 0; hop <= maxLinks; ++hop) {
        struct stat status;
        // A failed lookup ends the walk as well, so a dangling link leads to a new file at its
        // target.
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        const QByteArray target = readLink(path, status.st_size);
        if (target.isEmpty())
            refuse();
        // A relative target counts from the folder of the link: /a/b pointing to c/d gives /a/c/d.
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    refuse();
}

void SaveTarget::checkName() const
{
    const QByteArray name = nameOf(m_path);
    if (name.isEmpty() || name == "." || name == "..")
        refuse();
}

void SaveTarget::openExisting(const struct stat &status)
{
    if (!S_ISREG(status.st_mode) || !grantsWrite(status))
        refuse();
    // The name may have changed since lstat(): O_NOFOLLOW refuses a new link, and O_NONBLOCK
    // avoids a wait on a device that took the file's place.
    m_fd = FileDescriptor(
        ::open(m_path.constData(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    if (!m_fd.isValid() || ::fstat(m_fd.get(), &m_status) != 0)
        refuse();
    // Device and inode together identify a file, so the checks made on status hold only if both
    // still agree. The lock comes last, when the descriptor is known to be that file.
    const bool sameFile = m_status.st_dev == status.st_dev && m_status.st_ino == status.st_ino;
    if (!sameFile || !S_ISREG(m_status.st_mode) || !FileLock::lockExclusive(m_fd.get()))
        refuse();
}
