// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shapingruns.h"

#include <QTextLayout>

// The formats a layout's engine keeps, without QTextLayout's report to the document, are only
// in Qt's private header.
#include <QtGui/private/qtextengine_p.h>

#include <atomic>
#include <cstring>

namespace {

std::atomic<int> refusals { 0 };
std::atomic<bool> notReportedBack { false };

// Each end a range of no format of its own from there to the text's end.
QList<QTextLayout::FormatRange> rangesEndingAt(const QList<int> &ends, int length)
{
    QList<QTextLayout::FormatRange> ranges;
    for (const int end : ends)
        ranges.append({ end, length - end, QTextCharFormat() });
    return ranges;
}

} // namespace

bool ShapingRuns::canEnd()
{
    static const bool same = std::strcmp(qVersion(), QT_VERSION_STR) == 0;
    return same && refusals == 0 && !notReportedBack;
}

bool ShapingRuns::endAt(QTextLayout &layout, const QList<int> &ends)
{
    if (!canEnd())
        return false;
    const QList<QTextLayout::FormatRange> before = layout.formats();
    const QList<QTextLayout::FormatRange> ranges = rangesEndingAt(ends, layout.text().size());
    layout.engine()->setFormats(ranges);
    if (layout.formats() == ranges)
        return true;
    layout.engine()->setFormats(before);
    // Asked again, such a layout would be laid out anew at every measure.
    notReportedBack = true;
    return false;
}

QList<int> ShapingRuns::endsOf(const QTextLayout &layout)
{
    QList<int> ends;
    for (const QTextLayout::FormatRange &range : layout.formats())
        ends.append(range.start);
    return ends;
}

ShapingRuns::Refusal::Refusal()
{
    ++refusals;
}

ShapingRuns::Refusal::~Refusal()
{
    --refusals;
}
