// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

#include <chrono>

class QWidget;

// Tells when a window is ready for the user: the watched widget has been painted since
// the probe was armed, and a pass over the event queue finds nothing left to deliver.
// Every event the application delivers is counted, so the probe judges the editor and
// Qt's own widget by the same rule.
class ReadyProbe : public QObject
{
    Q_OBJECT

public:
    explicit ReadyProbe(QWidget *painted);
    ~ReadyProbe() override;

    void arm() { m_paints = 0; }
    // Delivers events until ready; false when the limit passes first.
    bool waitUntilReady(std::chrono::milliseconds limit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_painted;
    quint64 m_events = 0;
    quint64 m_paints = 0;
};
