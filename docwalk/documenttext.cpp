// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documenttext.h"

#include <QTextBlock>
#include <QTextDocument>

// Qt's public ways out of a document either copy all of it (toRawText) or look every piece
// up from the root of its piece table (selectedText, QTextBlock::text), which takes longer
// than reading the file did. The piece table's own in-order walk is only in Qt's private
// header, whose layout may change with any Qt release.
#include <QtGui/private/qtextdocument_p.h>

#include <cstring>

namespace {

bool runsOnQtItWasBuiltWith()
{
    static const bool same = std::strcmp(qVersion(), QT_VERSION_STR) == 0;
    return same;
}

bool piecesFit(const QTextDocumentPrivate &d, const QString &storage, qint64 characterCount)
{
    DocumentText::RunCheck check(storage);
    for (auto it = d.begin(); it != d.end(); ++it)
        check.add((*it)->stringPosition, (*it)->size_array[0]);
    return check.holds(characterCount);
}

// Which breaks are divisions, by format: nearly all breaks share one format or two.
class BreakKinds
{
public:
    BreakKinds(const QTextDocumentPrivate *d, DocumentText::IsDivision isDivision)
        : m_d(d)
        , m_isDivision(isDivision)
    { }

    bool isDivision(int format)
    {
        if (format != m_plain && format != m_division) {
            if (m_isDivision(m_d->formatCollection()->charFormat(format)))
                m_division = format;
            else
                m_plain = format;
        }
        return format == m_division;
    }

private:
    const QTextDocumentPrivate *m_d;
    DocumentText::IsDivision m_isDivision;
    int m_plain = -1;
    int m_division = -1;
};

void visitStoredRuns(const QTextDocumentPrivate *d, const QString &storage,
    DocumentText::IsDivision isDivision, const DocumentText::Visit &visit)
{
    BreakKinds breaks(d, isDivision);
    qsizetype left = d->length() - 1;
    qsizetype runStart = 0;
    qsizetype runLength = 0;
    const auto endRun = [&] {
        if (runLength > 0)
            visit(QStringView(storage).sliced(runStart, runLength));
        runLength = 0;
    };
    for (auto it = d->begin(); left > 0 && it != d->end(); ++it) {
        const QTextFragmentData *const piece = *it;
        const qsizetype size = qMin<qsizetype>(piece->size_array[0], left);
        left -= size;
        if (size == 1 && storage[piece->stringPosition] == QChar::ParagraphSeparator) {
            if (breaks.isDivision(piece->format)) {
                endRun();
                continue;
            }
            // Newer Qt stores the lines inserted together as one string, each line's own '\n'
            // still in it, and their breaks elsewhere: the '\n' read in place of the break
            // keeps the lines one run.
            if (runLength > 0 && runStart + runLength < storage.size()
                && storage[runStart + runLength] == u'\n') {
                ++runLength;
                continue;
            }
        }
        // Pieces typed or loaded one after another lie side by side in storage.
        if (runLength > 0 && runStart + runLength == piece->stringPosition) {
            runLength += size;
            continue;
        }
        endRun();
        runStart = piece->stringPosition;
        runLength = size;
    }
    endRun();
}

} // namespace

void DocumentText::forEachRun(
    const QTextDocument &document, IsDivision isDivision, const Visit &visit)
{
    if (!forEachStoredRun(document, isDivision, visit))
        forEachBlock(document, isDivision, visit);
}

bool DocumentText::forEachStoredRun(
    const QTextDocument &document, IsDivision isDivision, const Visit &visit)
{
    if (!runsOnQtItWasBuiltWith())
        return false;
    const QTextDocumentPrivate *const d = QTextDocumentPrivate::get(&document);
    const QString storage = d->buffer();
    if (!piecesFit(*d, storage, document.characterCount()))
        return false;
    visitStoredRuns(d, storage, isDivision, visit);
    return true;
}

void DocumentText::forEachBlock(
    const QTextDocument &document, IsDivision isDivision, const Visit &visit)
{
    static const QChar separator = QChar::ParagraphSeparator;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin() && !isDivision(block.charFormat()))
            visit(QStringView(&separator, 1));
        const QString text = block.text();
        if (!text.isEmpty())
            visit(text);
    }
}

void DocumentText::RunCheck::add(qint64 start, qint64 length)
{
    m_inside = m_inside && start >= 0 && length > 0 && start <= m_storage.size() - length;
    m_total += length;
    m_end = start + length;
}

bool DocumentText::RunCheck::holds(qint64 characterCount) const
{
    return m_inside && m_total == characterCount && m_total > 0
        && m_storage.at(m_end - 1) == QChar::ParagraphSeparator;
}
