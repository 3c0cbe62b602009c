// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The file's bytes, or "<unreadable>".
QByteArray contentsOf(const QString &path);

// Creates or truncates the file and writes the bytes; false when any of it fails.
bool writeFile(const QString &path, const QByteArray &bytes);

// Everything a save may change in a folder, one sorted line per entry: name, type, inode,
// links, mode, owner, and the size and digest of a file or the target of a link.
QStringList folderState(const QString &folder);

// The bytes a save of an opened file writes: each line break (CR LF, CR, LF) as CR LF, every
// other byte as it was.
QByteArray withCrLf(const QByteArray &bytes);

// Random bytes, about a quarter of them in pieces a codec can trip over: line breaks,
// multi-byte and cut-off sequences, reserved characters, byte-order marks, NUL.
QByteArray randomBytes(quint32 seed, qsizetype size);
