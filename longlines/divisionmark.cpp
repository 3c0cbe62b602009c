// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "divisionmark.h"

#include <QTextBlock>

QTextCharFormat DivisionMark::format()
{
    QTextCharFormat format;
    format.setObjectType(objectType);
    return format;
}

bool DivisionMark::isDivisionBefore(const QTextBlock &block)
{
    // Position 0 has no break before it, whatever its format says; an invalid block reports 0 too
    // and gives false.
    return block.position() > 0 && isMarked(block.charFormat());
}
