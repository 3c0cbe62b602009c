// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <sys/types.h>

#include <functional>

// The system calls that move file contents, and the one that lists the user's groups for the
// save target's checks. Tests replace them to make a read or a save fail part way, the benchmark
// to time a save's parts; an empty hook keeps the real call.
class FileIo
{
public:
    struct Hooks
    {
        std::function<ssize_t(int fd, void *buffer, size_t size)> read;
        std::function<ssize_t(int fd, const void *buffer, size_t size)> write;
        std::function<int(int fd)> fsync;
        std::function<int(int fd, off_t offset, off_t size)> startWriteback;
        std::function<int(const char *from, const char *to)> rename;
        std::function<int(int size, gid_t *list)> getgroups;
    };

    static ssize_t read(int fd, void *buffer, size_t size);
    static ssize_t write(int fd, const void *buffer, size_t size);
    static int fsync(int fd);
    // Asks the kernel to start writing a range to the disk now; a hint, failures show at fsync.
    static int startWriteback(int fd, off_t offset, off_t size);
    static int rename(const char *from, const char *to);
    static int getgroups(int size, gid_t *list);

    // Not thread-safe: for tests and the benchmark only.
    static void setHooks(Hooks hooks);

private:
    static Hooks &hooks();
};
