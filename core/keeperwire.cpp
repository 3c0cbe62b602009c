// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keeperwire.h"

#include <QMimeData>

// Packs clipboard content into one flat byte string and unpacks it again; each record states the
// length of its content, so the content may hold line breaks itself and the reader steps to the
// next record by counting.
QByteArray KeeperWire::serialize(const QMimeData &data)
{
    QByteArray bytes;
    for (const QString &format : data.formats()) {
        const QByteArray content = data.data(format);
        bytes += format.toUtf8() + '\n' + QByteArray::number(content.size()) + '\n' + content;
    }
    return bytes;
}

void KeeperWire::deserialize(const QByteArray &bytes, QMimeData &data)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype nameEnd = bytes.indexOf('\n', at);
        const qsizetype sizeEnd = nameEnd < 0 ? -1 : bytes.indexOf('\n', nameEnd + 1);
        if (sizeEnd < 0)
            return;
        bool ok = false;
        const qsizetype size = bytes.mid(nameEnd + 1, sizeEnd - nameEnd - 1).toLongLong(&ok);
        // With 3 bytes left, a stated size of 4 ends the reading here; formats set before stay in
        // data.
        if (!ok || size < 0 || size > bytes.size() - sizeEnd - 1)
            return;
        data.setData(QString::fromUtf8(bytes.mid(at, nameEnd - at)), bytes.mid(sizeEnd + 1, size));
        at = sizeEnd + 1 + size;
    }
}
