// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>

// The measurements of one figure; the table shows their median.
class Samples
{
public:
    void add(double value) { m_values.append(value); }
    void add(const QList<double> &values) { m_values.append(values); }

    bool isEmpty() const { return m_values.isEmpty(); }
    qsizetype count() const { return m_values.size(); }
    double median() const;

private:
    QList<double> m_values;
};
