// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "datacontrolclipboard.h"

#include <QList>

class QMimeData;

// The formats the keeper offers on Wayland: those the X11 keeper offers through Qt (text
// also as UTF8_STRING, and as Latin-1 STRING and TEXT), plus text/plain;charset=utf-8,
// the name Wayland programs ask for text by.
class WaylandFormats
{
public:
    static QList<DataControlClipboard::Format> of(const QMimeData &data);
};
