// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textfilereader.h"

#include "exception.h"
#include "filedescriptor.h"
#include "fileio.h"
#include "filelock.h"
#include "platformtexts.h"
#include "textdecoder.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>

namespace {

constexpr qsizetype pieceSize = 1 << 20;

// O_NONBLOCK keeps a FIFO without writer from stopping the open; whatever is not a regular file
// is refused before a byte is read.
FileDescriptor openForReading(const QString &path, const QString &shownPath)
{
    const QByteArray name = QFile::encodeName(path);
    FileDescriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status;
    if (!fd.isValid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)
        || !FileLock::lockShared(fd.get()))
        throw EFOpenError(PlatformTexts::cannotOpenFile(shownPath));
    posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

ssize_t readSome(int fd, char *buffer, qsizetype size)
{
    for (;;) {
        const ssize_t got = FileIo::read(fd, buffer, size_t(size));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// Reads to the end: the size fstat reports is not trusted (files under /proc report 0).
void decodeAll(
    int fd, TextDecoder &decoder, const TextFileReader::Sink &sink, const QString &shownPath)
{
    QByteArray bytes(pieceSize, Qt::Uninitialized);
    QString text;
    for (;;) {
        const ssize_t got = readSome(fd, bytes.data(), pieceSize);
        if (got < 0)
            throw EFOpenError(PlatformTexts::cannotOpenFile(shownPath));
        text.resize(0);
        if (got == 0)
            decoder.finish(text);
        else
            decoder.decode(QByteArrayView(bytes.constData(), got), text);
        if (!text.isEmpty())
            sink(text);
        if (got == 0)
            return;
    }
}

} // namespace

void TextFileReader::read(const QString &path, const Sink &sink, const TextCodec &codec)
{
    const QString shownPath = QFileInfo(path).absoluteFilePath();
    try {
        const FileDescriptor fd = openForReading(path, shownPath);
        TextDecoder decoder = codec.decoder();
        decodeAll(fd.get(), decoder, sink, shownPath);
    } catch (const std::bad_alloc &) {
        throw EOutOfMemory(PlatformTexts::outOfMemory());
    }
}
