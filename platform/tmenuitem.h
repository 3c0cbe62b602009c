// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platformtypes.h"

#include <QObject>
#include <QString>

#include <vector>

class QAction;
class QMenu;

// One item of a menu. An item with items of its own opens a drop-down menu; any other
// calls its OnClick when chosen. Captions get their access keys when their level is
// about to show, and keep them from then on.
class TMenuItem : public QObject
{
    Q_OBJECT

public:
    TMenuItem(QObject *owner, const QString &caption);
    ~TMenuItem() override;

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);

    void Add(TMenuItem *item);
    const std::vector<TMenuItem *> &items() const { return m_items; }

    // Runs OnClick. The one place where a command's failure is caught: it goes to the
    // application's failure handling and the program carries on.
    void Click();

    // The action that stands for this item in its parent's menu.
    QAction *action() const { return m_action; }
    // The drop-down menu of an item with items of its own.
    QMenu *menu();

    TNotifyEvent OnClick;

    // Gives the items of one level their access keys.
    static void assignAccessKeys(const std::vector<TMenuItem *> &level);

private:
    QString m_caption;
    QAction *m_action;
    QMenu *m_menu = nullptr;
    std::vector<TMenuItem *> m_items;
};
