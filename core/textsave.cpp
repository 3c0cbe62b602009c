// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textsave.h"

#include "exception.h"
#include "filebackup.h"
#include "fileio.h"
#include "platformtexts.h"
#include "textencoder.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qsizetype batchSize = 1 << 20;

[[noreturn]] void failStore()
{
    throw EOutOfResources(PlatformTexts::failedToSaveStream());
}

void writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = FileIo::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            failStore();
        data += written;
        left -= written;
    }
}

void syncFolder(const QByteArray &folder)
{
    FileDescriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.isValid() && FileIo::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS)
        failStore();
}

// Claims the disk space for the new contents before the old ones are overwritten, where the
// file system can; a failed claim gives back what it took beyond the end of the file.
bool reserveSpace(int fd, off_t newSize, off_t oldSize)
{
    if (newSize == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, newSize) == 0
        || errno == EOPNOTSUPP)
        return true;
    [[maybe_unused]] const int released = ::ftruncate(fd, oldSize);
    return false;
}

// Extended attributes (a desktop's tags, access control lists) go with the text. The
// security ones are the system's to give a new file; any other that cannot be carried over
// means the old file is rewritten in place instead, which keeps them all.
bool takeOverAttributes(int from, int to)
{
    ssize_t listed = ::flistxattr(from, nullptr, 0);
    if (listed <= 0)
        return listed == 0 || errno == ENOTSUP;
    std::vector<char> names(size_t(listed), '\0');
    listed = ::flistxattr(from, names.data(), names.size());
    if (listed < 0)
        return false;
    for (const char *name = names.data(); name < names.data() + listed;
         name += std::strlen(name) + 1) {
        if (std::strncmp(name, "security.", 9) == 0)
            continue;
        ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        if (length < 0)
            return false;
        std::vector<char> value(size_t(length), '\0');
        length = ::fgetxattr(from, name, value.data(), value.size());
        if (length < 0 || ::fsetxattr(to, name, value.data(), size_t(length), 0) != 0)
            return false;
    }
    return true;
}

// The replacement takes over owner, group, extended attributes and permission bits; chown
// comes first because it clears the set-id bits.
bool takeOverIdentity(int from, int to, const struct stat &old)
{
    return ::fchown(to, old.st_uid, old.st_gid) == 0 && takeOverAttributes(from, to)
        && ::fchmod(to, old.st_mode & 07777) == 0;
}

} // namespace

TextSave::TextSave(
    const QString &path, const TextFileWriter::Source &source, const TextCodec &codec)
    : m_shownPath(QFileInfo(path).absoluteFilePath())
    , m_target(path, m_shownPath)
    , m_source(source)
    , m_codec(codec)
{ }

void TextSave::run()
{
    std::optional<TempFile> replacement = prepareReplacement();
    if (replacement)
        replace(*replacement);
    else
        rewriteInPlace();
}

// No replacement when the folder refuses new files or the old file's links, owner, group or
// extended attributes could not be kept; the target is then rewritten in place.
std::optional<TempFile> TextSave::prepareReplacement() const
{
    if (m_target.exists() && !m_target.canBeReplaced())
        return std::nullopt;
    TempFile temp(m_target.folder());
    if (!temp.isValid()) {
        if (!m_target.exists())
            throw EFCreateError(PlatformTexts::cannotCreateFile(m_shownPath));
        return std::nullopt;
    }
    if (m_target.exists() && !takeOverIdentity(m_target.fd(), temp.fd(), m_target.status()))
        return std::nullopt;
    return temp;
}

void TextSave::replace(TempFile &replacement) const
{
    off_t written = 0;
    encode([&](const QByteArray &bytes) {
        writeAll(replacement.fd(), bytes);
        // The disk starts on each batch while the next is encoded; the fsync below then
        // waits for little more than the last one. Only a hint: failures show at the fsync.
        FileIo::startWriteback(replacement.fd(), written, bytes.size());
        written += bytes.size();
    });
    if (FileIo::fsync(replacement.fd()) != 0 || replacement.close() != 0)
        failStore();
    if (FileIo::rename(replacement.path().constData(), m_target.path().constData()) != 0)
        failStore();
    replacement.commit();
    syncFolder(m_target.folder());
}

// The whole text is encoded once first: a character the encoding lacks is found, and the new
// size known, before a byte of the old file changes.
void TextSave::rewriteInPlace() const
{
    const int fd = m_target.fd();
    off_t newSize = 0;
    encode([&](const QByteArray &bytes) { newSize += bytes.size(); });
    FileBackup backup;
    if (!backup.save(fd))
        failStore();
    if (!reserveSpace(fd, newSize, m_target.status().st_size))
        failStore();
    try {
        off_t written = 0;
        if (::lseek(fd, 0, SEEK_SET) != 0)
            failStore();
        encode([&](const QByteArray &bytes) {
            writeAll(fd, bytes);
            written += bytes.size();
        });
        if (::ftruncate(fd, written) != 0 || FileIo::fsync(fd) != 0)
            failStore();
    } catch (...) {
        backup.restore(fd);
        throw;
    }
}

// One buffer serves the whole save: a batch, and room for the most one more slice can add.
void TextSave::encode(const Store &store) const
{
    TextEncoder encoder = m_codec.encoder();
    QByteArray buffer(batchSize + TextEncoder::maxBytes(batchSize), Qt::Uninitialized);
    char *const begin = buffer.data();
    char *end = begin;
    const auto storeBatch = [&] {
        store(QByteArray::fromRawData(begin, end - begin));
        end = begin;
    };
    m_source([&](QStringView piece) {
        while (!piece.isEmpty()) {
            const QStringView slice = piece.first(std::min(piece.size(), batchSize));
            piece = piece.sliced(slice.size());
            if (!encoder.encode(slice, end))
                failCharacter(encoder);
            if (end - begin >= batchSize)
                storeBatch();
        }
    });
    if (!encoder.finish())
        failCharacter(encoder);
    if (end != begin)
        storeBatch();
}

void TextSave::failCharacter(const TextEncoder &encoder) const
{
    throw EFCreateError(PlatformTexts::cannotWriteCharacter(
        m_shownPath, encoder.failedCharacter(), QString::fromLatin1(encoder.encodingName())));
}
