// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "applicationtitle.h"

// Only the path's first 255 characters count. A path without a slash is all file name: "FOO.BIN"
// gives "Foo", and ".foo" gives an empty title.
QString applicationTitleFromPath(const QString &programPath)
{
    constexpr qsizetype maxPathLength = 255;
    const QString path = programPath.left(maxPathLength);
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype period = name.indexOf(u'.');
    if (period >= 0)
        name.truncate(period);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}
