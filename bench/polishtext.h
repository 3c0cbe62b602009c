// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>

// Endless, repeatable Polish prose in UTF-8: the same seed gives the same text on every
// machine, so every run measures the same files.
class PolishText
{
public:
    explicit PolishText(quint64 seed);

    // One line of 20 to 120 characters, without its line break.
    QByteArray line();
    // Words joined by spaces, at least minimumBytes long, without any line break.
    QByteArray run(qsizetype minimumBytes);
    // One paragraph of formatted text and the same text without its markup.
    void paragraph(QByteArray &html, QByteArray &plain);

private:
    struct Word
    {
        QByteArray text;
        int characters;
    };

    quint64 next();
    int below(int bound) { return int(next() % quint64(bound)); }
    const Word &word();

    QList<Word> m_words;
    quint64 m_state;
};
