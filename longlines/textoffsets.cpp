// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textoffsets.h"

#include "divisionindex.h"
#include "divisionmark.h"

#include <QTextBlock>
#include <QTextDocument>

// Converts between document positions and offsets that skip divisions by asking DivisionIndex
// about the divisions in the way, while text() walks the blocks of its range instead. No state is
// kept here, and positions out of range are clamped.
int TextOffsets::offsetOf(const QTextDocument &document, int position)
{
    const int clamped = qBound(0, position, document.characterCount() - 1);
    return clamped - int(DivisionIndex::of(document).between(0, clamped));
}

int TextOffsets::positionOf(const QTextDocument &document, int offset)
{
    return qBound(0, DivisionIndex::of(document).positionOf(offset), document.characterCount() - 1);
}

int TextOffsets::length(const QTextDocument &document)
{
    // characterCount() includes the separator that closes the last block, so an empty document has
    // length 0.
    return document.characterCount() - 1 - int(DivisionIndex::of(document).count());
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
        // With ordinary blocks "ab" and "cd", the range 1 to 4 gives "b", LF, "c"; a range that
        // starts at 3 gets no leading break.
        if (block.position() > from && !DivisionMark::isDivisionBefore(block))
            text += u'\n';
        text += QStringView(block.text()).sliced(start - block.position(), stop - start);
    }
    return text;
}
