// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "filedescriptor.h"

#include <sys/types.h>

// A copy of a file's contents, kept in memory while the file is rewritten in place, so that a
// failed rewrite can be undone.
class FileBackup
{
public:
    // False when the copy could not be made; nothing was changed then.
    bool save(int fd);
    // Puts the copied contents back; best effort.
    void restore(int fd) const;

private:
    FileDescriptor m_copy;
    off_t m_size = 0;
};
