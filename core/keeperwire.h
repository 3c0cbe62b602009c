// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

class QMimeData;

// How the editor hands the clipboard's content to its keeper: for every format its name, a
// line break, its size in bytes in decimal, a line break and the bytes. Shared by both sides.
class KeeperWire
{
public:
    static QByteArray serialize(const QMimeData &data);
    // Every whole format in bytes; a damaged or cut-off rest is left out.
    static void deserialize(const QByteArray &bytes, QMimeData &data);

    // Asks a keeper to take the clipboard at once, while the editor runs, through the
    // compositor's data-control protocol only, and to write heldReport to its standard output
    // once the compositor holds the content. Without it the keeper reports nothing.
    static constexpr const char *reportArgument = "--report-held";
    static constexpr const char *heldReport = "held\n";
};
