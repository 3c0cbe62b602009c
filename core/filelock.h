// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Advisory locks of both kinds other programs use: flock(2) and fcntl(2) record locks. Never
// waits: a lock another program holds makes the call fail at once.
class FileLock
{
public:
    // Shared lock for reading; fd must be open for reading.
    static bool lockShared(int fd);
    // Exclusive lock for saving; fd must be open for writing.
    static bool lockExclusive(int fd);

private:
    static bool lock(int fd, int flockOperation, short recordType);
};
