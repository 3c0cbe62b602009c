// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Messages of the platform layer. They stay in English, as users and their search
// engines know them.
namespace PlatformTexts {

inline QString cannotOpenFile(const QString &path)
{
    return QStringLiteral("Cannot open file %1").arg(path);
}

inline QString cannotCreateFile(const QString &path)
{
    return QStringLiteral("Cannot create file %1").arg(path);
}

inline QString failedToSaveStream()
{
    return QStringLiteral("Failed to Save Stream");
}

inline QString outOfMemory()
{
    return QStringLiteral("Out of memory");
}

inline QString resourceNotFound(const QString &name)
{
    return QStringLiteral("Resource %1 not found").arg(name);
}

} // namespace PlatformTexts

namespace PlatformTexts {

inline QString cannotWriteCharacter(
    const QString &path, char32_t character, const QString &encoding)
{
    const QString code = QString::number(uint(character), 16).toUpper().rightJustified(4, u'0');
    return QStringLiteral(
        "Cannot save file %1: the character U+%2 cannot be written in the %3 encoding")
        .arg(path, code, encoding);
}

} // namespace PlatformTexts
