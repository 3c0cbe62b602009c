// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>

#include <iterator>
#include <sys/stat.h>

namespace {

// Lets a test compare a folder before and after an operation, and feeds it bytes to write. The
// snapshot walks the folder, takes each entry's status without following links, and turns it into
// one line of text through the two helpers here; a regular file's line also reads its contents for
// the digest. The remaining functions work on bytes alone: one predicts line breaks after a save,
// the other makes repeatable input from a seed.
QString typeOf(const struct stat &status)
{
    if (S_ISREG(status.st_mode))
        return QStringLiteral("file");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("folder");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("link");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("fifo");
    return QStringLiteral("other");
}

QString entryState(const QString &folder, const QString &path, const struct stat &status)
{
    // The mask drops the type bits and keeps permissions with setuid, setgid and sticky: 0100644
    // prints as 0644. No times are recorded, so rewriting the same bytes in place leaves the line
    // unchanged.
    QString line = QStringLiteral("%1 %2 inode=%3 links=%4 mode=%5 owner=%6:%7")
                       .arg(QDir(folder).relativeFilePath(path), typeOf(status))
                       .arg(status.st_ino)
                       .arg(status.st_nlink)
                       .arg(status.st_mode & 07777, 4, 8, QChar(u'0'))
                       .arg(status.st_uid)
                       .arg(status.st_gid);
    if (S_ISREG(status.st_mode))
        line += QStringLiteral(" size=%1 sha1=%2")
                    .arg(status.st_size)
                    .arg(QString::fromLatin1(
                        QCryptographicHash::hash(contentsOf(path), QCryptographicHash::Sha1)
                            .toHex()));
    if (S_ISLNK(status.st_mode))
        line += QStringLiteral(" -> ") + QFile::symLinkTarget(path);
    return line;
}

} // namespace

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QFile buffers writes, so a full disk may show only at the flush.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size() && file.flush();
}

QStringList folderState(const QString &folder)
{
    QStringList state;
    // System brings in FIFOs and broken links; without FollowSymlinks, linked folders are listed
    // but not entered.
    QDirIterator entries(folder,
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        struct stat status;
        // With stat() a link would be reported as its target. An entry gone since the listing is
        // left out.
        if (::lstat(QFile::encodeName(path).constData(), &status) == 0)
            state.append(entryState(folder, path, status));
    }
    // QDirIterator promises no order, and comparing two snapshots needs one.
    state.sort();
    return state;
}

QByteArray withCrLf(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() * 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            // Only CR then LF is one break: "\r\n" gives one CR LF, "\n\r" gives two.
            if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray randomBytes(quint32 seed, qsizetype size)
{
    QRandomGenerator random(seed);
    // NUL needs the counted constructor, since a plain literal would end at it and give an empty
    // piece.
    static const QByteArray interesting[] = { "\r", "\n", "\r\n", "\n\r", "\xC3\xA9", "\xC5\xBC",
        "\xE2\x80\xA8", "\xE2\x80\xA9", "\xF0\x9F\x98\x80", "\xEF\xB7\x90", "\xEF\xB7\x91",
        "\xEF\xBB\xBF", QByteArray(1, '\0'), "\xE2\x82", "zapis " };
    QByteArray bytes;
    bytes.reserve(size + 8);
    // The last piece is kept whole, so the result can pass size: "zapis " added at size - 1 ends
    // at size + 5, within the reserve.
    while (bytes.size() < size) {
        if (random.bounded(4) == 0)
            bytes += interesting[random.bounded(int(std::size(interesting)))];
        else
            bytes += char(random.bounded(256));
    }
    return bytes;
}
