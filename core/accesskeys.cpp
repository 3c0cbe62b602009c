// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accesskeys.h"

#include <set>

namespace {

// Hands out the keys in two passes over the captions, sharing one set of taken keys. The first
// settles the marks already present, so that a later caption's own mark wins over an earlier
// caption without one; the second finds keys for the rest. "Open" and "&Open" become "O&pen" and
// "&Open".
bool qualifies(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

char16_t keyOf(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') ? char16_t(u - 'a' + 'A') : u;
}

// Index of the character a caption marks, or -1; "&&" is a literal ampersand.
qsizetype markedIndex(const QString &caption)
{
    // An ampersand at the very end has no character after it and marks nothing.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

} // namespace

QStringList assignAccessKeys(const QStringList &captions)
{
    QStringList result = captions;
    std::set<char16_t> taken;
    std::vector<bool> keyed(result.size(), false);

    for (qsizetype i = 0; i < result.size(); ++i) {
        const qsizetype at = markedIndex(result[i]);
        if (at < 0)
            continue;
        const QChar c = result[i][at];
        if (qualifies(c) && taken.insert(keyOf(c)).second) {
            keyed[i] = true;
            continue;
        }
        // The mark is unusable or its key is taken; without it the caption joins the second pass.
        result[i].remove(at - 1, 1);
    }

    for (qsizetype i = 0; i < result.size(); ++i) {
        if (keyed[i])
            continue;
        QString &caption = result[i];
        // A caption whose characters are all taken or unfit stays without a key.
        for (qsizetype at = 0; at < caption.size(); ++at) {
            if (caption[at] == u'&') {
                ++at; // skip the literal ampersand of "&&"
                continue;
            }
            if (qualifies(caption[at]) && taken.insert(keyOf(caption[at])).second) {
                caption.insert(at, u'&');
                break;
            }
        }
    }
    return result;
}
