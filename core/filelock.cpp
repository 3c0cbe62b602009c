// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "filelock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

namespace {

bool isConflict(int error)
{
    return error == EWOULDBLOCK || error == EAGAIN || error == EACCES;
}

// Record locks on the open file description, so that closing another descriptor of the same
// file elsewhere in the program does not drop them; plain process locks where unsupported.
bool lockRecord(int fd, short type)
{
    struct flock record = {};
    record.l_type = type;
    record.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
    if (fcntl(fd, F_OFD_SETLK, &record) == 0)
        return true;
    if (errno != EINVAL)
        return !isConflict(errno);
#endif
    if (fcntl(fd, F_SETLK, &record) == 0)
        return true;
    return !isConflict(errno);
}

} // namespace

bool FileLock::lockShared(int fd)
{
    return lock(fd, LOCK_SH, F_RDLCK);
}

bool FileLock::lockExclusive(int fd)
{
    return lock(fd, LOCK_EX, F_WRLCK);
}

// A file system without locks (ENOLCK, EINVAL) does not stop the work; only a conflict does.
bool FileLock::lock(int fd, int flockOperation, short recordType)
{
    if (flock(fd, flockOperation | LOCK_NB) != 0 && isConflict(errno))
        return false;
    return lockRecord(fd, recordType);
}
