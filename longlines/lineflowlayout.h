// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPlainTextDocumentLayout>
#include <QPointer>

#include <functional>
#include <memory>
#include <unordered_map>

class QTextBlockUserData;
class QTextLine;

// Lays the pieces of a divided line (see LineDivision) out as one paragraph: the first row
// of a piece goes on along the last row of the piece before it, as far as the text would
// flow there in one block, so no row of a long line ends early at a division.
//
// Such a first line lies above its block's rectangle, on the row that belongs to the block
// before, and is drawn at the x where that block's text ends. A piece is laid out from the
// end of the piece before, which is laid out first where it is not yet: for a paint as far
// back as the line's start, else a few pieces back, beyond which a piece starts a row of its
// own until it is painted.
class LineFlowLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT

public:
    explicit LineFlowLayout(QTextDocument *document);
    ~LineFlowLayout() override;

    // The widget the text is shown in, whose width is the width of every row.
    void setView(QWidget *view) { m_view = view; }

    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // While set (the edit area sets it while it paints), a piece is laid out after all the
    // pieces of its line before it that need it; otherwise, and for what measures the
    // document as its size changes, after up to a few of them.
    void setWholeLines(bool whole) { m_wholeLines = whole; }
    // Where the edit area's caret is: its piece is laid out as the whole line would be
    // before anything measures it, as where Qt scrolls to depends on it.
    void setCaret(std::function<int()> caret) { m_caret = std::move(caret); }

    // Whether the first line of block is drawn on the last row of the block before it.
    static bool sharesRow(const QTextBlock &block);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // Pieces laid out on the way to one that is not painted.
    static constexpr int lookBack = 4;
    // Pieces after an edit laid out again at once; further ones when they are next shown.
    static constexpr int lookAhead = 8;
    // Qt's text engine shapes a paragraph in runs of up to this many characters from its
    // start; no glyphs kern across the end of a run.
    static constexpr int shapingRun = 4096;

    void relayOutAlone(const QTextBlock &block);
    void changeAcrossBlocks(int from, int charsRemoved, int charsAdded);
    void relayOutWordBefore(const QTextBlock &changed);
    void relayOutPiecesAfter(const QTextBlock &changed);
    bool wantsWholeLine(const QTextBlock &block) const;
    bool isCurrent(const QTextBlock &block, bool whole) const;
    bool isOwnLayout(const QTextBlock &block) const;
    bool wasLaidOut(const QTextBlock &block) const;
    bool isRooted(const QTextBlock &block) const;
    void unrootPiecesAfter(const QTextBlock &block);
    void layOut(const QTextBlock &block, bool whole);
    void layOutPiece(const QTextBlock &block);
    void layOutLines(const QTextBlock &block, qreal start, qreal rowHeight, bool rooted);
    QList<int> runEndsAsInWholeLine(const QTextBlock &block) const;
    bool endsRunsAsInWholeLine(const QTextBlock &block) const;
    void announceSizeChange();
    void keepRunningWordTogether(const QTextBlock &block, QTextLine &line, qreal lineWidth) const;
    bool mayShareRow(const QTextBlock &block) const;
    qreal availableWidth() const;

    class FlowRecord;
    FlowRecord *recordOf(const QTextBlock &block) const;
    FlowRecord *recordFor(QTextBlock block);

    QPointer<QWidget> m_view;
    std::function<int()> m_caret;
    // Records of blocks whose user-data slot another owner's data holds, under that data.
    std::unordered_map<const QTextBlockUserData *, std::unique_ptr<FlowRecord>> m_recordsBesideData;
    int m_blockCount = -1;
    bool m_sizeChanging = false;
    // While a change is laid out, news of the size waits for its end.
    bool m_sizeHeld = false;
    bool m_sizePending = false;
    bool m_wholeLines = false;
};
