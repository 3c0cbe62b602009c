// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>

// The one table the benchmark prints: each figure with the editor's value, the
// baseline's, their ratio, the target and whether it is met.
class ResultTable
{
public:
    enum class Unit { Milliseconds, Mebibytes, Percent };

    // Met when editor <= limit * baseline.
    void addRatio(const QString &figure, double editor, double baseline, Unit unit, double limit);
    // Met when editor <= limit; the ratio to the baseline is shown all the same.
    void addAbsolute(
        const QString &figure, double editor, double baseline, Unit unit, double limit);
    // Met when editor - baseline <= limit.
    void addDifference(
        const QString &figure, double editor, double baseline, Unit unit, double limit);
    // No target: shown for information.
    void addInformation(const QString &figure, const QString &editor, const QString &baseline,
        const QString &ratio = QStringLiteral("–"));
    // A figure that could not be measured, and why.
    void addFailure(const QString &figure, const QString &reason);
    // Adds a remark to the verdict of the last row, and makes it a miss when it was met.
    void markLastMissed(const QString &remark);

    static QString format(double value, Unit unit);

    QString text() const;
    // Figures that could not be measured at all.
    int failures() const;

private:
    struct Row
    {
        QString figure;
        QString editor;
        QString baseline;
        QString ratio;
        QString target;
        QString verdict;
    };

    static QString ratioText(double editor, double baseline);

    QList<Row> m_rows;
};
