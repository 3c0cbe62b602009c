// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "divisionmark.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>

// Text for the tests of long lines, and where its divisions fell. Header only: the tests that
// use it link the long-line layer themselves.

// Words of three to nine letters, one in five with a Polish letter.
inline QString prose(qsizetype length, quint32 seed)
{
    QRandomGenerator random(seed);
    static const QString letters = QStringLiteral("abcdefghijklmnoprstuwyz");
    static const QString polish = QStringLiteral("ąćęłńóśźż");
    QString text;
    while (text.size() < length) {
        const int word = random.bounded(3, 10);
        for (int i = 0; i < word; ++i)
            text += letters[random.bounded(int(letters.size()))];
        if (random.bounded(5) == 0)
            text += polish[random.bounded(int(polish.size()))];
        text += u' ';
    }
    text.truncate(length);
    return text;
}

// Prose with runs of letters longer than the part of a piece where a division looks for a
// blank, so that some divisions fall inside words.
inline QString longWords(qsizetype length, quint32 seed)
{
    QString text;
    for (quint32 part = 0; text.size() < length; ++part) {
        text += prose(100, seed + part);
        for (int i = 0; i < 1200; ++i)
            text += QChar(u'a' + (i * 7 + part) % 26);
        text += u' ';
    }
    text.truncate(length);
    return text;
}

// Words with a sentence ending now and then, so that every kind of boundary falls near a
// division somewhere.
inline QString sentences(qsizetype length, quint32 seed)
{
    QRandomGenerator random(seed);
    static const QString letters = QStringLiteral("abcdefghijklmnoprstuwyzążśł");
    QString text;
    while (text.size() < length) {
        const int word = random.bounded(2, 10);
        for (int i = 0; i < word; ++i)
            text += letters[random.bounded(int(letters.size()))];
        text += random.bounded(7) == 0 ? QStringLiteral(". ") : QStringLiteral(" ");
    }
    text.truncate(length);
    return text;
}

// Start of every piece that continues a line, in characters of the text, counted block by
// block apart from the mapping under test.
inline QList<int> divisionOffsets(const QTextDocument &document)
{
    QList<int> offsets;
    int seen = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin()) {
            if (DivisionMark::isDivisionBefore(block))
                offsets << seen;
            else
                ++seen;
        }
        seen += block.length() - 1;
    }
    return offsets;
}
