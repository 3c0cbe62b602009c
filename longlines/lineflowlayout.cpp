// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "lineflowlayout.h"

#include "divisionindex.h"
#include "divisionmark.h"
#include "linedivision.h"
#include "shapingruns.h"

#include <QFontMetrics>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QWidget>

#include <climits>
#include <cmath>

namespace {

// No row to go on along: the block starts a line, or the one before may not be flowed into.
constexpr qreal noStart = -1;
// The block before was not laid out when this one was.
constexpr qreal unknownStart = -2;

QTextLine lastLine(const QTextBlock &block)
{
    const QTextLayout *layout = block.layout();
    return layout->lineAt(layout->lineCount() - 1);
}

// How much of its row the text of the block's last line takes, blanks at its end included.
qreal endOf(const QTextBlock &block, qreal margin)
{
    const QTextLine line = lastLine(block);
    return line.x() - margin + line.horizontalAdvance();
}

// Whether the first line, laid out in the room left on the row before, holds what one
// block would have put there: it ends where a row may break, or holds the whole block.
bool flowsOn(const QTextBlock &block, const QTextLine &line)
{
    const int length = line.textLength();
    const QString text = block.text();
    // Qt puts a character on a line even where it does not fit.
    if (length <= 0 || line.naturalTextWidth() > line.width())
        return false;
    if (length >= text.size() || !LineDivision::breaksAt(block, QTextBoundaryFinder::Line))
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    finder.setPosition(length);
    return finder.isAtBoundary();
}

// The character formats of block from the offset from on, placed at offset at.
void appendFormats(
    QList<QTextLayout::FormatRange> &formats, const QTextBlock &block, int from, int at)
{
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = fragment.position() - block.position();
        const int end = start + fragment.length();
        if (end <= from)
            continue;
        QTextLayout::FormatRange range;
        range.start = qMax(start, from) - from + at;
        range.length = end - qMax(start, from);
        range.format = fragment.charFormat();
        formats.append(range);
    }
}

} // namespace

// How a piece was laid out, to tell its own layout from one Qt made in its place and to
// notice when the piece before it now ends elsewhere.
class LineFlowLayout::FlowRecord : public QTextBlockUserData
{
public:
    qreal start = noStart;
    qreal firstX = 0;
    int lines = 0;
    // Laid out after every piece before it back to the line's start, each in its own flow.
    bool rooted = false;
};

LineFlowLayout::LineFlowLayout(QTextDocument *document)
    : QPlainTextDocumentLayout(document)
{ }

LineFlowLayout::~LineFlowLayout() = default;

// The block's one user-data slot holds the record where it was free; where another owner's
// data is there, that stays, and the record is kept here under it.
LineFlowLayout::FlowRecord *LineFlowLayout::recordOf(const QTextBlock &block) const
{
    QTextBlockUserData *data = block.userData();
    if (auto *own = dynamic_cast<FlowRecord *>(data))
        return own;
    const auto kept = m_recordsBesideData.find(data);
    return data && kept != m_recordsBesideData.end() ? kept->second.get() : nullptr;
}

LineFlowLayout::FlowRecord *LineFlowLayout::recordFor(QTextBlock block)
{
    if (!block.userData())
        block.setUserData(new FlowRecord);
    if (FlowRecord *record = recordOf(block))
        return record;
    auto &kept = m_recordsBesideData[block.userData()];
    kept = std::make_unique<FlowRecord>();
    return kept.get();
}

bool LineFlowLayout::sharesRow(const QTextBlock &block)
{
    const QTextLayout *layout = block.isValid() ? block.layout() : nullptr;
    return layout && layout->lineCount() > 0 && layout->lineAt(0).y() < 0;
}

QRectF LineFlowLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (block.isValid()) {
        const bool whole = wantsWholeLine(block);
        if (!isCurrent(block, whole))
            const_cast<LineFlowLayout *>(this)->layOut(block, whole);
    }
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

bool LineFlowLayout::wantsWholeLine(const QTextBlock &block) const
{
    return m_wholeLines || (m_caret && block.contains(m_caret()));
}

void LineFlowLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    const QTextBlock changed = document()->findBlock(from);
    const QTextBlock changedEnd
        = document()->findBlock(qMax(0, from + charsRemoved + charsAdded - 1));
    const bool inOneBlock = changed == changedEnd && changed.isValid() && changed.length() > 0
        && document()->blockCount() == m_blockCount;
    relayOutWordBefore(changed);
    // Qt's edit measures the document from its end as the change's size is announced: the
    // pieces after the change are laid out as they now flow first, as in one paragraph.
    m_sizeHeld = true;
    m_sizePending = false;
    {
        const auto held = qScopeGuard([this] { m_sizeHeld = false; });
        // Qt would lay the block out once for itself and this class once more.
        if (inOneBlock)
            relayOutAlone(changed);
        else
            changeAcrossBlocks(from, charsRemoved, charsAdded);
        m_blockCount = document()->blockCount();
        // The row that a changed piece goes on along is drawn with the piece before.
        if (sharesRow(changed))
            emit updateBlock(changed.previous());
        const QTextBlock last = document()->findBlock(from + charsAdded);
        // Qt left the changed blocks to be laid out when next measured.
        if (!inOneBlock && DivisionMark::isDivisionBefore(last.next()) && !isOwnLayout(last))
            layOut(last, wantsWholeLine(last));
        relayOutPiecesAfter(last);
    }
    if (m_sizePending)
        announceSizeChange();
}

// Qt's handling of a change across blocks, with its news of the size held back for the
// end of the change.
void LineFlowLayout::changeAcrossBlocks(int from, int charsRemoved, int charsAdded)
{
    const QTextDocument *doc = document();
    const int blocksBefore = m_blockCount < 0 ? 1 : m_blockCount;
    {
        const QSignalBlocker quiet(this);
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }
    const QTextBlock start = doc->findBlock(from);
    const QTextBlock end = doc->findBlock(qMax(0, from + charsRemoved + charsAdded - 1));
    const int added = doc->blockCount() - blocksBefore;
    if (added != 0)
        m_sizePending = true;
    if (added == 1 && end.blockNumber() == doc->blockCount() - 1) {
        for (QTextBlock block = start; block.isValid(); block = block.next()) {
            emit updateBlock(block);
            if (block == end)
                break;
        }
        return;
    }
    emit update(QRectF(0., -doc->documentMargin(), 1000000000., 1000000000.));
}

// Where the piece before a changed one ends inside a word that runs on into it, its last
// row depends on how long that word is now.
void LineFlowLayout::relayOutWordBefore(const QTextBlock &changed)
{
    const QTextBlock previous = changed.previous();
    if (!DivisionMark::isDivisionBefore(changed) || previous.layout()->lineCount() == 0
        || LineDivision::breaksAt(changed, QTextBoundaryFinder::Line))
        return;
    layOut(previous, wantsWholeLine(previous));
    emit updateBlock(previous);
}

// The pieces after a change start where it now ends, and the ends of their shaping runs
// move with it: the next few are laid out again at once, further ones when they are next
// shown. A piece that still flows as before may come before one whose run ends moved.
void LineFlowLayout::relayOutPiecesAfter(const QTextBlock &changed)
{
    bool relaid = false;
    int ahead = lookAhead;
    for (QTextBlock block = changed.next(); block.isValid() && ahead > 0;
         block = block.next(), --ahead) {
        if (!DivisionMark::isDivisionBefore(block) || !wasLaidOut(block))
            break;
        if (isCurrent(block, false))
            continue;
        layOut(block, false);
        relaid = true;
    }
    if (relaid)
        requestUpdate();
}

// Whether the piece has been laid out: Qt clears the layouts of the blocks a change
// spans, which this class has laid out before.
bool LineFlowLayout::wasLaidOut(const QTextBlock &block) const
{
    const FlowRecord *record = recordOf(block);
    return block.layout()->lineCount() > 0 || (record && record->lines > 0);
}

// What Qt does for an edit within one block, the block laid out by this class.
void LineFlowLayout::relayOutAlone(const QTextBlock &block)
{
    const qreal before = blockBoundingRect(block).height();
    layOut(block, wantsWholeLine(block));
    if (blockBoundingRect(block).height() == before)
        emit updateBlock(block);
    else
        requestUpdate();
}

bool LineFlowLayout::isOwnLayout(const QTextBlock &block) const
{
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return false;
    // Such a block Qt lays out as this class does.
    if (!DivisionMark::isDivisionBefore(block) && !DivisionMark::isDivisionBefore(block.next()))
        return true;
    const FlowRecord *record = recordOf(block);
    return record && record->firstX == layout->lineAt(0).x()
        && record->lines == layout->lineCount();
}

// Whether block is laid out as it now flows after the piece before; for whole, also after
// every piece before that back to the line's start.
bool LineFlowLayout::isCurrent(const QTextBlock &block, bool whole) const
{
    if (!isOwnLayout(block))
        return false;
    if (!DivisionMark::isDivisionBefore(block))
        return true;
    if (!endsRunsAsInWholeLine(block))
        return false;
    const FlowRecord *record = recordOf(block);
    const QTextBlock previous = block.previous();
    if (whole && (!record->rooted || !isRooted(previous)))
        return false;
    if (previous.layout()->lineCount() == 0)
        return !whole;
    if (!isOwnLayout(previous))
        return false;
    const qreal start
        = mayShareRow(block) ? endOf(previous, document()->documentMargin()) : noStart;
    return start == record->start;
}

// A piece starts a run of its own; inside it, runs end where they would in the whole line.
QList<int> LineFlowLayout::runEndsAsInWholeLine(const QTextBlock &block) const
{
    QList<int> ends;
    if (!DivisionMark::isDivisionBefore(block))
        return ends;
    const int from = DivisionIndex::of(*document()).offsetInLine(block);
    const int length = block.length() - 1;
    for (int end = (from / shapingRun + 1) * shapingRun; end < from + length; end += shapingRun)
        ends.append(end - from);
    return ends;
}

// As far as they can be set: not while an input method composes text in the block, whose
// formats its layout holds then, nor on another Qt than the program was built with.
bool LineFlowLayout::endsRunsAsInWholeLine(const QTextBlock &block) const
{
    const QTextLayout *layout = block.layout();
    if (!layout->preeditAreaText().isEmpty())
        return true;
    const QList<int> ends = ShapingRuns::endsOf(*layout);
    const QList<int> wanted = runEndsAsInWholeLine(block);
    return ends == wanted || (ends.isEmpty() && !ShapingRuns::canEnd());
}

bool LineFlowLayout::isRooted(const QTextBlock &block) const
{
    if (!DivisionMark::isDivisionBefore(block))
        return true;
    const FlowRecord *record = recordOf(block);
    return record && record->rooted && isOwnLayout(block);
}

// The pieces after one no longer laid out from the line's start are not either.
void LineFlowLayout::unrootPiecesAfter(const QTextBlock &block)
{
    for (QTextBlock next = block.next(); DivisionMark::isDivisionBefore(next); next = next.next()) {
        FlowRecord *record = recordOf(next);
        if (!record || !record->rooted)
            return;
        record->rooted = false;
    }
}

// Qt lays a paragraph out whole: a piece that is painted or holds the caret (whole) is laid
// out after every piece of its line before it that is not laid out from the line's start as
// it now flows, from the first of them on, so that its rows are those of the line laid out
// whole, after a jump into the middle of the line too. Elsewhere (the scroll bar measures
// the end of the document) a few pieces before it are.
void LineFlowLayout::layOut(const QTextBlock &block, bool whole)
{
    QTextBlock first = block;
    for (int back = 0; DivisionMark::isDivisionBefore(first) && !isCurrent(first.previous(), whole)
         && (whole || back < lookBack);
         ++back)
        first = first.previous();
    for (QTextBlock piece = first; piece != block; piece = piece.next())
        layOutPiece(piece);
    layOutPiece(block);
}

void LineFlowLayout::layOutPiece(const QTextBlock &block)
{
    qreal start = noStart;
    qreal rowHeight = 0;
    bool rooted = true;
    if (DivisionMark::isDivisionBefore(block)) {
        const QTextBlock previous = block.previous();
        const bool laidOut = isOwnLayout(previous);
        rooted = laidOut && isRooted(previous);
        if (!laidOut) {
            start = unknownStart;
        } else if (mayShareRow(block)) {
            start = endOf(previous, document()->documentMargin());
            rowHeight = lastLine(previous).height();
        }
    }
    layOutLines(block, start, rowHeight, rooted);
}

void LineFlowLayout::layOutLines(const QTextBlock &block, qreal start, qreal rowHeight, bool rooted)
{
    QTextDocument *doc = document();
    const qreal margin = doc->documentMargin();
    const qreal width = availableWidth();
    const int linesBefore = doc->lineCount();
    QTextLayout *layout = block.layout();
    layout->setTextOption(doc->defaultTextOption());
    if (!endsRunsAsInWholeLine(block))
        ShapingRuns::endAt(*layout, runEndsAsInWholeLine(block));
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        if (line.lineNumber() == 0 && start >= 0 && width - start > 0) {
            line.setLineWidth(width - start);
            keepRunningWordTogether(block, line, width - start);
            if (flowsOn(block, line)) {
                line.setPosition(QPointF(margin + start, -rowHeight));
                continue;
            }
        }
        line.setLineWidth(width);
        keepRunningWordTogether(block, line, width);
        line.setPosition(QPointF(margin, y));
        y += line.height();
        if (line.leading() < 0)
            y += std::ceil(line.leading());
    }
    layout->endLayout();

    QTextBlock counted = block;
    counted.setLineCount(block.isVisible() ? layout->lineCount() : 0);
    if (DivisionMark::isDivisionBefore(block) || DivisionMark::isDivisionBefore(block.next())) {
        FlowRecord *record = recordFor(block);
        record->start = start;
        record->firstX = layout->lineAt(0).x();
        record->lines = layout->lineCount();
        const bool wasRooted = record->rooted;
        record->rooted = rooted;
        if (wasRooted && !rooted)
            unrootPiecesAfter(block);
    }
    if (doc->lineCount() != linesBefore && !m_sizeChanging) {
        if (m_sizeHeld)
            m_sizePending = true;
        else
            announceSizeChange();
    }
}

// What measures the document on the news (Qt's scroll bars, from its end) lays out only a
// few pieces before those it measures, in a paint too: else the first paint after opening
// a line of megabytes would lay all of it out.
void LineFlowLayout::announceSizeChange()
{
    const bool wholeLines = m_wholeLines;
    m_sizeChanging = true;
    m_wholeLines = false;
    const auto restore = qScopeGuard([this, wholeLines] {
        m_sizeChanging = false;
        m_wholeLines = wholeLines;
    });
    emit documentSizeChanged(documentSize());
}

// A word that runs on into the next piece goes on the row of the piece's last line only
// where it fits there whole, as in one block; else the row breaks before it, where it may.
void LineFlowLayout::keepRunningWordTogether(
    const QTextBlock &block, QTextLine &line, qreal lineWidth) const
{
    const QTextBlock next = block.next();
    const QString text = block.text();
    if (line.textStart() + line.textLength() < text.size() || !next.isValid()
        || !DivisionMark::isDivisionBefore(next)
        || LineDivision::breaksAt(next, QTextBoundaryFinder::Line) || !mayShareRow(next))
        return;
    const QString own = text.mid(line.textStart());
    QTextLayout row(own + next.text(), document()->defaultFont(), paintDevice());
    row.setTextOption(document()->defaultTextOption());
    QList<QTextLayout::FormatRange> formats;
    appendFormats(formats, block, line.textStart(), 0);
    appendFormats(formats, next, 0, int(own.size()));
    row.setFormats(formats);
    row.beginLayout();
    QTextLine first = row.createLine();
    first.setLineWidth(lineWidth);
    const int fits = first.textLength();
    row.endLayout();
    if (fits > 0 && fits < own.size())
        line.setNumColumns(fits, lineWidth);
}

bool LineFlowLayout::mayShareRow(const QTextBlock &block) const
{
    const QTextBlock previous = block.previous();
    // Right-to-left rows would go on to the left; such pieces start rows of their own.
    return block.isVisible() && previous.isVisible() && block.textDirection() == Qt::LeftToRight
        && previous.textDirection() == Qt::LeftToRight;
}

qreal LineFlowLayout::availableWidth() const
{
    const QTextDocument *doc = document();
    qreal width = m_view ? qreal(m_view->width()) : qreal(INT_MAX);
    width -= 2 * doc->documentMargin();
    const QTextOption option = doc->defaultTextOption();
    if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        width -= QFontMetrics(doc->defaultFont()).horizontalAdvance(QChar(0x21B5));
    return width;
}
