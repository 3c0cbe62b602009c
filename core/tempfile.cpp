// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tempfile.h"

#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

TempFile::TempFile(const QByteArray &folder)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = ".zapiskor-"
            + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const QByteArray path = folder + '/' + name;
        // Mode 0666 lets the umask and the folder's default ACL decide, as for any new file.
        const int fd
            = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            m_fd = FileDescriptor(fd);
            m_path = path;
            return;
        }
        if (errno != EEXIST) {
            m_error = errno;
            return;
        }
    }
    m_error = EEXIST;
}

TempFile::~TempFile()
{
    m_fd.close();
    if (!m_path.isEmpty())
        ::unlink(m_path.constData());
}
