// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "polishtext.h"

#include <QString>

namespace {

// Builds sample text by drawing words from a fixed list with a seeded generator. The constructor
// measures each word once, and the three public builders then pick words through word() and
// below(). Every draw advances the one shared m_state, so the output depends on the order of calls
// as well as on the seed: adding or removing a single draw changes all the text after it.
constexpr int shortestLine = 20;
constexpr int longestLine = 120;

const char *const wordList[] = { "zażółć", "gęślą", "jaźń", "źdźbło", "łódź", "pięść", "ćma", "wąż",
    "żółw", "Szczebrzeszyn", "chrząszcz", "brzmi", "w", "trzcinie", "dzień", "noc", "księżyc",
    "słońce", "miłość", "przyjaźń", "ogród", "żaba", "ręka", "nóż", "mąka", "świeca", "gałąź",
    "pszczoła", "źródło", "węgiel", "ślimak", "ćwiczenie", "również", "także", "który", "będzie",
    "może", "jest", "się", "nie", "że", "na", "do", "jak", "ale", "przez", "pod", "nad", "już",
    "tylko", "bardzo", "więc", "dlaczego", "kiedy", "gdzie", "Kraków", "Łódź", "Gdańsk", "Poznań",
    "Wrocław", "Białystok", "Zielona", "Góra", "rzeka", "Wisła", "jezioro", "łąka", "źrebię",
    "dżdżownica", "żyrafa", "szczęście", "wieczór", "poranek", "notatka", "zeszyt", "pióro",
    "ołówek", "książka", "list", "wiadomość", "i", "a", "o", "z", "to", "co" };

const char *const colours[] = { "#c00000", "#006000", "#0000c0", "#805000" };

} // namespace

PolishText::PolishText(quint64 seed)
    : m_state(seed)
{
    for (const char *text : wordList) {
        const QByteArray bytes(text);
        // Line lengths are counted in characters, not bytes: "zażółć" is 6 characters but 10 bytes
        // in UTF-8.
        m_words.append({ bytes, int(QString::fromUtf8(bytes).size()) });
    }
}

// SplitMix64: tiny, fast and the same everywhere.
quint64 PolishText::next()
{
    quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

const PolishText::Word &PolishText::word()
{
    return m_words[below(int(m_words.size()))];
}

QByteArray PolishText::line()
{
    // The + 1 makes the longest length reachable: 20 plus 0 to 100.
    const int target = shortestLine + below(longestLine - shortestLine + 1);
    QByteArray text;
    int characters = 0;
    for (;;) {
        const Word &w = word();
        const int grown = characters + (characters ? 1 : 0) + w.characters;
        // The target yields to the minimum: with target 20 and 18 characters so far, a 5-letter
        // word is still added and the line ends at 24.
        if (characters >= shortestLine && grown > target)
            break;
        if (grown > longestLine)
            break;
        if (characters)
            text += ' ';
        text += w.text;
        characters = grown;
    }
    // The draw comes first, so it advances the generator even when a full line has no room for the
    // stop.
    if (below(3) == 0 && characters < longestLine)
        text += '.';
    return text;
}

QByteArray PolishText::run(qsizetype minimumBytes)
{
    QByteArray text;
    // The spare 64 bytes hold the last space and word, which may pass the minimum.
    text.reserve(minimumBytes + 64);
    while (text.size() < minimumBytes) {
        if (!text.isEmpty())
            text += ' ';
        text += word().text;
    }
    return text;
}

// Appends to both arrays without clearing them, so repeated calls build one document in two
// matching forms.
void PolishText::paragraph(QByteArray &html, QByteArray &plain)
{
    html += "<p>";
    const int words = 8 + below(40);
    for (int i = 0; i < words; ++i) {
        const QByteArray &text = word().text;
        if (i > 0) {
            html += ' ';
            plain += ' ';
        }
        plain += text;
        // Five of the eight outcomes add markup, the other three leave the word plain.
        switch (below(8)) {
        case 0:
            html += "<b>" + text + "</b>";
            break;
        case 1:
            html += "<i>" + text + "</i>";
            break;
        case 2:
            html += "<u>" + text + "</u>";
            break;
        case 3:
            html += QByteArray("<span style=\"color:") + colours[below(4)] + "\">" + text
                + "</span>";
            break;
        case 4:
            html += "<span style=\"font-size:14pt\">" + text + "</span>";
            break;
        default:
            html += text;
        }
    }
    html += "</p>\n";
    plain += '\n';
}
