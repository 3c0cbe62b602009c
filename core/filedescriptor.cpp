// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "filedescriptor.h"

#include <unistd.h>

#include <utility>

// A move leaves -1 in the source, so only the new owner closes the descriptor.
FileDescriptor::FileDescriptor(FileDescriptor &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{ }

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    close();
}

int FileDescriptor::close()
{
    if (m_fd < 0)
        return 0;
    // The member is cleared before the call, so a later close or the destructor does nothing, even
    // after a failure.
    return ::close(std::exchange(m_fd, -1));
}
