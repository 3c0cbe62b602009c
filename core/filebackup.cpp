// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "filebackup.h"

#include <QByteArray>

#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Copies a file into an anonymous memory file and back, a block of 1 MiB at a time. Reads and
// writes name their offsets, so neither descriptor's file position matters or moves.
constexpr size_t blockSize = 1 << 20;

bool writeAll(int fd, const char *data, size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size, offset);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of nothing counts as failure, since trying again could loop forever.
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
        offset += written;
    }
    return true;
}

// Copies from one descriptor to another by offset; returns the bytes copied or -1.
off_t copyContents(int from, int to)
{
    QByteArray block(blockSize, Qt::Uninitialized);
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(from, block.data(), blockSize, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            return offset;
        if (!writeAll(to, block.constData(), size_t(got), offset))
            return -1;
        offset += got;
    }
}

} // namespace

bool FileBackup::save(int fd)
{
    m_copy = FileDescriptor(memfd_create("zapiskor-backup", MFD_CLOEXEC));
    if (!m_copy.isValid())
        return false;
    m_size = copyContents(fd, m_copy.get());
    return m_size >= 0;
}

void FileBackup::restore(int fd) const
{
    // The file is cut only after the whole copy is back. If the rewrite had grown 100 bytes to
    // 150, ftruncate removes the last 50.
    if (copyContents(m_copy.get(), fd) == m_size && ::ftruncate(fd, m_size) == 0)
        ::fsync(fd);
}
