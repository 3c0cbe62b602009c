// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QTextDocument;

// Offsets into a document's text as the user knows it: a division of a long line (see
// LineDivision) is no character, every other block break is one. Positions are the
// document's own, in which a division takes a place like any break. Mapping an offset or
// a position costs no walk over the document (see DivisionIndex).
class TextOffsets
{
public:
    // The offset of a position; both sides of a division have the same offset.
    static int offsetOf(const QTextDocument &document, int position);
    // The position of an offset, clamped to the text; at a division, the place before it.
    static int positionOf(const QTextDocument &document, int offset);
    // Characters in the text.
    static int length(const QTextDocument &document);
    // The text between two positions, without divisions, line breaks as LF.
    static QString text(const QTextDocument &document, int from, int to);
};
