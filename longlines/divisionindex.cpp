// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "divisionindex.h"

#include "divisionmark.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <memory>

const DivisionIndex &DivisionIndex::of(const QTextDocument &document)
{
    if (auto *index = document.findChild<DivisionIndex *>(QString(), Qt::FindDirectChildrenOnly))
        return *index;
    auto *mutableDocument = const_cast<QTextDocument *>(&document);
    if (document.findChild<QAbstractTextDocumentLayout *>(QString(), Qt::FindDirectChildrenOnly)) {
        auto *index = new DivisionIndex(mutableDocument);
        index->setParent(mutableDocument);
        connect(mutableDocument, &QTextDocument::contentsChange, index, &DivisionIndex::change);
        return *index;
    }
    // Qt reports no changes of a document without a layout: its index is made for this one
    // question.
    static thread_local std::unique_ptr<DivisionIndex> once;
    once.reset(new DivisionIndex(mutableDocument));
    return *once;
}

DivisionIndex::DivisionIndex(QTextDocument *document)
    : m_document(document)
    , m_starts(startsIn(0, document->characterCount()))
    , m_characters(document->characterCount())
{ }

qsizetype DivisionIndex::between(int from, int to) const
{
    if (to <= from)
        return 0;
    return std::upper_bound(m_starts.cbegin(), m_starts.cend(), to)
        - std::upper_bound(m_starts.cbegin(), m_starts.cend(), from);
}

// Before the i-th division lie its start minus i + 1 characters of the text: the first
// divisions that many lie before the offset's position.
int DivisionIndex::positionOf(int offset) const
{
    qsizetype before = 0;
    qsizetype after = m_starts.size();
    while (before < after) {
        const qsizetype middle = before + (after - before) / 2;
        if (m_starts[middle] - (middle + 1) < offset)
            before = middle + 1;
        else
            after = middle;
    }
    return offset + int(before);
}

int DivisionIndex::offsetInLine(const QTextBlock &block) const
{
    if (!DivisionMark::isDivisionBefore(block))
        return 0;
    const int first = m_document->findBlockByNumber(firstBlockOfLine(block)).position();
    const int position = block.position();
    return position - first - int(between(first, position));
}

// Line breaks, not divisions, before block.
int DivisionIndex::breaksBefore(const QTextBlock &block) const
{
    return block.blockNumber() - int(between(0, block.position()));
}

// The blocks of a line are those with as many line breaks before them.
int DivisionIndex::firstBlockOfLine(const QTextBlock &block) const
{
    const int breaks = breaksBefore(block);
    if (m_lineBreaks == breaks)
        return m_lineFirstBlock;
    m_lineFirstBlock = firstBlockWithBreaks(breaks, block.blockNumber());
    m_lineBreaks = breaks;
    return m_lineFirstBlock;
}

QTextBlock DivisionIndex::firstBlockOfLine(int line) const
{
    // Each block has at most one break more before it than the block before: the first
    // with as many as line or more has as many.
    return m_document->findBlockByNumber(firstBlockWithBreaks(line, m_document->blockCount()));
}

// The first block with as many line breaks before it, or below where none before it has.
int DivisionIndex::firstBlockWithBreaks(int breaks, int below) const
{
    int low = 0;
    int high = below;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (breaksBefore(m_document->findBlockByNumber(middle)) < breaks)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// The breaks in the changed part went or came; the divisions after it moved. Qt also
// announces a whole document again as added (when a layout is set): what does not add up to
// the document's length is no edit, and the index is made anew.
void DivisionIndex::change(int position, int removed, int added)
{
    m_lineBreaks = -1;
    const int characters = m_document->characterCount();
    const bool edit = characters == m_characters + added - removed;
    m_characters = characters;
    if (!edit) {
        m_starts = startsIn(0, characters);
        return;
    }
    const auto first = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    const auto last = std::upper_bound(first, m_starts.end(), position + removed);
    const qsizetype at = first - m_starts.begin();
    m_starts.erase(first, last);
    const int moved = added - removed;
    for (auto it = m_starts.begin() + at; it != m_starts.end(); ++it)
        *it += moved;
    const QList<int> made = startsIn(position, position + added);
    m_starts.insert(at, made.size(), 0);
    std::copy(made.cbegin(), made.cend(), m_starts.begin() + at);
}

QList<int> DivisionIndex::startsIn(int from, int to) const
{
    QList<int> starts;
    for (QTextBlock block = m_document->findBlock(from).next();
         block.isValid() && block.position() <= to; block = block.next()) {
        if (DivisionMark::isDivisionBefore(block))
            starts.append(block.position());
    }
    return starts;
}
