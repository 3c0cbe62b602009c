// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "waylandformats.h"

#include <QMimeData>

// Copies each format of the MIME data into a list of name and bytes, in the order Qt gives them,
// and puts five entries in the place of plain text.
QList<DataControlClipboard::Format> WaylandFormats::of(const QMimeData &data)
{
    QList<DataControlClipboard::Format> formats;
    for (const QString &name : data.formats()) {
        const QByteArray bytes = data.data(name);
        if (name != QLatin1String("text/plain")) {
            formats.append({ name.toUtf8(), bytes });
            continue;
        }
        // An é, two bytes in UTF-8, becomes the single byte E9.
        const QByteArray latin1 = QString::fromUtf8(bytes).toLatin1();
        formats.append({ "text/plain;charset=utf-8", bytes });
        formats.append({ "text/plain", bytes });
        formats.append({ "UTF8_STRING", bytes });
        formats.append({ "STRING", latin1 });
        formats.append({ "TEXT", latin1 });
    }
    return formats;
}
