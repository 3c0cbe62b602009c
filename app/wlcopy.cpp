// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "wlcopy.h"

#include <QByteArray>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// An in-memory file holding bytes, read from its start; -1 on failure.
int memoryFileWith(const QByteArray &bytes)
{
    const int fd = ::memfd_create("zapiskor-clipboard-text", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            ::close(fd);
            return -1;
        }
        done += n;
    }
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

void WlCopy::replaceThisProcess(const QByteArray &utf8Text)
{
    const int fd = memoryFileWith(utf8Text);
    if (fd < 0)
        return;
    if (::dup2(fd, STDIN_FILENO) < 0) {
        ::close(fd);
        return;
    }
    ::close(fd);
    // In the foreground, so that this process is the one serving the clipboard. A text
    // type makes wl-copy offer text/plain, text/plain;charset=utf-8, UTF8_STRING, STRING
    // and TEXT; it offers no second type beside them, so formatted text is not kept.
    char program[] = "wl-copy";
    char foreground[] = "--foreground";
    char typeOption[] = "--type";
    char type[] = "text/plain;charset=utf-8";
    char *argv[] = { program, foreground, typeOption, type, nullptr };
    ::execvp(program, argv);
}
