// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

#include <vector>

class QMenu;
class QPoint;
class TMenuItem;

// A context menu. Its items get their access keys each time it opens.
class TPopupMenu : public QObject
{
    Q_OBJECT

public:
    explicit TPopupMenu(QObject *owner);
    ~TPopupMenu() override;

    void Add(TMenuItem *item);
    const std::vector<TMenuItem *> &items() const { return m_items; }

    // Opens the menu with its top-left corner at a global position and returns at once.
    void Popup(const QPoint &globalPosition);

    QMenu *menu() const { return m_menu; }

    bool AutoPopup = true;

private:
    std::vector<TMenuItem *> m_items;
    QMenu *m_menu;
};
