// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "saveparts.h"

#include "fileio.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// Installs file hooks that do the real system calls under a timer, sorting a save's time into
// writing, flushing and renaming.
SaveParts::SaveParts()
{
    FileIo::Hooks hooks;
    hooks.write = [this](int fd, const void *buffer, size_t size) {
        return timed(m_write, [&] { return ::write(fd, buffer, size); });
    };
    // Asks the kernel to start writing the range without waiting for it; its time goes to the
    // writing part.
    hooks.startWriteback = [this](int fd, off_t offset, off_t size) {
        return timed(
            m_write, [&] { return ::sync_file_range(fd, offset, size, SYNC_FILE_RANGE_WRITE); });
    };
    hooks.fsync = [this](int fd) { return timed(m_flush, [&] { return ::fsync(fd); }); };
    hooks.rename = [this](const char *from, const char *to) {
        return timed(m_rename, [&] { return std::rename(from, to); });
    };
    FileIo::setHooks(std::move(hooks));
}

SaveParts::~SaveParts()
{
    // The hooks capture this, so they must not outlive the object.
    FileIo::setHooks({});
}

void SaveParts::reset()
{
    m_write = m_flush = m_rename = 0;
}
