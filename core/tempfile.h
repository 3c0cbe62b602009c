// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "filedescriptor.h"

#include <QByteArray>

// A new, hidden file in a folder that is removed again unless it was committed under its final
// name.
class TempFile
{
public:
    // Invalid when the folder refuses the file; error() then tells why.
    explicit TempFile(const QByteArray &folder);
    TempFile(TempFile &&) = default;
    ~TempFile();

    bool isValid() const { return m_fd.isValid(); }
    int error() const { return m_error; }
    int fd() const { return m_fd.get(); }
    QByteArray path() const { return m_path; }

    int close() { return m_fd.close(); }
    void commit() { m_path.clear(); }

private:
    FileDescriptor m_fd;
    QByteArray m_path;
    int m_error = 0;
};
