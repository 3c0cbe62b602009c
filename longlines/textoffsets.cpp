// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textoffsets.h"

#include "divisionmark.h"
#include "linedivision.h"

#include <QTextBlock>
#include <QTextDocument>

int TextOffsets::offsetOf(const QTextDocument &document, int position)
{
    const int clamped = qBound(0, position, document.characterCount() - 1);
    return clamped - int(LineDivision::divisionsBetween(document, 0, clamped));
}

int TextOffsets::positionOf(const QTextDocument &document, int offset)
{
    int blockOffset = 0;
    QTextBlock block = document.begin();
    for (QTextBlock next = block.next(); next.isValid(); block = next, next = next.next()) {
        const int blockEnd = blockOffset + block.length() - 1;
        if (offset <= blockEnd)
            break;
        blockOffset = blockEnd + (DivisionMark::isDivisionBefore(next) ? 0 : 1);
    }
    return block.position() + qBound(0, offset - blockOffset, block.length() - 1);
}

int TextOffsets::length(const QTextDocument &document)
{
    return offsetOf(document, document.characterCount() - 1);
}

QString TextOffsets::text(const QTextDocument &document, int from, int to)
{
    const int end = document.characterCount() - 1;
    from = qBound(0, from, end);
    to = qBound(from, to, end);
    QString text;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const int start = qMax(from, block.position());
        const int stop = qMin(to, block.position() + block.length() - 1);
        if (block.position() > from && !DivisionMark::isDivisionBefore(block))
            text += u'\n';
        text += QStringView(block.text()).sliced(start - block.position(), stop - start);
    }
    return text;
}
