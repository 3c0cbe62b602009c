// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPlainTextEdit>

// Qt's own edit area as the reference for a divided line: each line held as one block, laid
// out as the edit area lays out its text (frame, scroll bars, wrapping, font), so that rows
// hold the same characters. Header only, for widget tests.
inline void layOutLike(QPlainTextEdit &reference, const QPlainTextEdit &edit)
{
    reference.setFrameStyle(edit.frameStyle());
    reference.setVerticalScrollBarPolicy(edit.verticalScrollBarPolicy());
    reference.setHorizontalScrollBarPolicy(edit.horizontalScrollBarPolicy());
    reference.setLineWrapMode(edit.lineWrapMode());
    reference.setWordWrapMode(edit.wordWrapMode());
    reference.setFont(edit.font());
}
