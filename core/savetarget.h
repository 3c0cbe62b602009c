// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "filedescriptor.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// The file a save goes to: symbolic links resolved, checked to be a writable regular file (or a
// new name), and, when it exists, open and locked against other programs for the whole save.
// Any refusal throws EFCreateError.
class SaveTarget
{
public:
    // shownPath is the name the user knows, for the message.
    SaveTarget(const QString &path, const QString &shownPath);

    QByteArray path() const { return m_path; }
    QByteArray folder() const;
    bool exists() const { return m_fd.isValid(); }
    int fd() const { return m_fd.get(); }
    const struct stat &status() const { return m_status; }
    // A replacement file can take the target's place: single link, owner and group we can set.
    bool canBeReplaced() const;
    // Whether this process acts with the rights of the group: effective or supplementary.
    static bool isMemberOf(gid_t group);

private:
    [[noreturn]] void refuse() const;
    QByteArray resolveLinks(QByteArray path) const;
    void checkName() const;
    void openExisting(const struct stat &status);

    QString m_shownPath;
    QByteArray m_path;
    FileDescriptor m_fd;
    struct stat m_status = {};
};
