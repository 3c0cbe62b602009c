// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTextCharFormat>

class QTextBlock;

// The mark of a division: a block break that the edit area put into a long line to keep every
// block short enough to lay out at once, which is no break of the text. It is marked in the
// break's own character format, as an object type: Qt's insertion routes clear the object type
// of the format they take from the text before the cursor, so the mark never passes to typed or
// pasted text or to a break the user makes, and deleting the break deletes it.
class DivisionMark
{
public:
    static QTextCharFormat format();
    static bool isMarked(const QTextCharFormat &format)
    {
        return format.objectType() == objectType;
    }
    // Whether the break before block is a division (false for the first block).
    static bool isDivisionBefore(const QTextBlock &block);

private:
    static constexpr int objectType = QTextFormat::UserObject + 0x2029;
};
