// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fileio.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// Each call goes to its hook if one is set and otherwise straight to the system, with results and
// errno passed on as they are.
ssize_t FileIo::read(int fd, void *buffer, size_t size)
{
    return hooks().read ? hooks().read(fd, buffer, size) : ::read(fd, buffer, size);
}

ssize_t FileIo::write(int fd, const void *buffer, size_t size)
{
    return hooks().write ? hooks().write(fd, buffer, size) : ::write(fd, buffer, size);
}

int FileIo::fsync(int fd)
{
    return hooks().fsync ? hooks().fsync(fd) : ::fsync(fd);
}

int FileIo::startWriteback(int fd, off_t offset, off_t size)
{
    return hooks().startWriteback ? hooks().startWriteback(fd, offset, size)
                                  : ::sync_file_range(fd, offset, size, SYNC_FILE_RANGE_WRITE);
}

int FileIo::rename(const char *from, const char *to)
{
    return hooks().rename ? hooks().rename(from, to) : std::rename(from, to);
}

int FileIo::getgroups(int size, gid_t *list)
{
    return hooks().getgroups ? hooks().getgroups(size, list) : ::getgroups(size, list);
}

void FileIo::setHooks(Hooks hooks)
{
    // The parameter hides the function's name, hence the qualifier. The whole set is replaced, so
    // hooks left empty return to the real calls.
    FileIo::hooks() = std::move(hooks);
}

FileIo::Hooks &FileIo::hooks()
{
    // Made on first use, so it is ready whenever the first call comes.
    static Hooks current;
    return current;
}
