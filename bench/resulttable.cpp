// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "resulttable.h"

#include <algorithm>

namespace {

// Collects rows of ready-formatted text and lays them out as a Markdown table. Each add method
// turns its numbers into strings and judges the target at once, from the unrounded values, so
// nothing numeric is kept. The verdict string therefore carries state: failures() recognises a
// failed figure by how its verdict begins, and markLastMissed() rewrites the verdict of the newest
// row.
QString verdictText(bool met)
{
    return met ? QStringLiteral("yes") : QStringLiteral("**no**");
}

QString limitText(double limit)
{
    // Whole limits get one decimal and others two: 2 gives "2.0", 1.25 gives "1.25".
    return QString::number(limit, 'f', limit == qRound(limit) ? 1 : 2);
}

} // namespace

QString ResultTable::format(double value, Unit unit)
{
    if (unit == Unit::Mebibytes)
        return QStringLiteral("%1 MiB").arg(value, 0, 'f', 1);
    if (unit == Unit::Percent)
        return QStringLiteral("%1 %").arg(value, 0, 'f', 2);
    // Keeps about three significant digits: 123.4 gives "123 ms", 12.34 "12.3 ms" and 1.234 "1.23
    // ms". The absolute value is used because addDifference() also passes negative numbers.
    const int decimals = std::abs(value) >= 100 ? 0 : (std::abs(value) >= 10 ? 1 : 2);
    return QStringLiteral("%1 ms").arg(value, 0, 'f', decimals);
}

QString ResultTable::ratioText(double editor, double baseline)
{
    // There is no meaningful ratio to a zero baseline, so a dash stands in for it.
    if (baseline <= 0)
        return QStringLiteral("–");
    return QStringLiteral("%1 ×").arg(editor / baseline, 0, 'f', 2);
}

void ResultTable::addRatio(
    const QString &figure, double editor, double baseline, Unit unit, double limit)
{
    // The verdict multiplies instead of dividing, so it also works with a zero baseline. It can
    // differ from what the rounded cells suggest: 150.4 against 100 with limit 1.5 shows "1.50 ×"
    // and is still a miss.
    m_rows.append({ figure, format(editor, unit), format(baseline, unit),
        ratioText(editor, baseline), QStringLiteral("≤ %1 ×").arg(limitText(limit)),
        verdictText(editor <= limit * baseline) });
}

void ResultTable::addAbsolute(
    const QString &figure, double editor, double baseline, Unit unit, double limit)
{
    m_rows.append(
        { figure, format(editor, unit), format(baseline, unit), ratioText(editor, baseline),
            QStringLiteral("≤ %1").arg(format(limit, unit)), verdictText(editor <= limit) });
}

void ResultTable::addDifference(
    const QString &figure, double editor, double baseline, Unit unit, double limit)
{
    // Only the plus has to be added, as a negative number brings its own sign: 12 against 9.5
    // gives "+2.50 ms".
    const QString difference = QStringLiteral("%1%2")
                                   .arg(editor >= baseline ? "+" : "")
                                   .arg(format(editor - baseline, unit));
    m_rows.append({ figure, format(editor, unit), format(baseline, unit), difference,
        QStringLiteral("≤ +%1").arg(format(limit, unit)),
        verdictText(editor - baseline <= limit) });
}

void ResultTable::addInformation(
    const QString &figure, const QString &editor, const QString &baseline, const QString &ratio)
{
    m_rows.append({ figure, editor, baseline, ratio, QStringLiteral("–"), QStringLiteral("–") });
}

void ResultTable::addFailure(const QString &figure, const QString &reason)
{
    // The start of this verdict must match the prefix that failures() looks for.
    m_rows.append({ figure, QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"),
        QStringLiteral("–"), QStringLiteral("**not measured**: ") + reason });
}

void ResultTable::markLastMissed(const QString &remark)
{
    if (m_rows.isEmpty())
        return;
    // Replaces the whole verdict, including an earlier remark. On a row from addFailure() it would
    // also remove the prefix that failures() counts.
    m_rows.last().verdict = verdictText(false) + QStringLiteral(" (") + remark + u')';
}

int ResultTable::failures() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(),
        [](const Row &row) { return row.verdict.startsWith(QLatin1String("**not measured**")); }));
}

QString ResultTable::text() const
{
    QList<QStringList> cells
        = { { QStringLiteral("Figure"), QStringLiteral("Zapiskor"), QStringLiteral("Baseline"),
            QStringLiteral("Ratio"), QStringLiteral("Target"), QStringLiteral("Met?") } };
    for (const Row &row : m_rows)
        cells.append({ row.figure, row.editor, row.baseline, row.ratio, row.target, row.verdict });
    // Columns are at least three wide. Every row has as many cells as the heading, which keeps the
    // index into widths in range.
    QList<qsizetype> widths(cells.first().size(), 3);
    for (const QStringList &line : cells) {
        for (qsizetype i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], line[i].size());
    }
    QString out;
    for (qsizetype r = 0; r < cells.size(); ++r) {
        out += u'|';
        for (qsizetype i = 0; i < cells[r].size(); ++i)
            out += u' ' + cells[r][i].leftJustified(widths[i]) + QStringLiteral(" |");
        out += u'\n';
        if (r == 0) {
            out += u'|';
            // The extra two cover the space on either side of a cell.
            for (const qsizetype width : widths)
                out += QString(width + 2, u'-') + u'|';
            out += u'\n';
        }
    }
    return out;
}
