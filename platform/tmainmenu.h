// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

#include <vector>

class QMainWindow;
class QMenuBar;
class TMenuItem;

// The menu bar of a form.
class TMainMenu : public QObject
{
    Q_OBJECT

public:
    explicit TMainMenu(QObject *owner);

    void Add(TMenuItem *item);
    const std::vector<TMenuItem *> &items() const { return m_items; }

    // Builds the window's menu bar; its level gets its access keys now.
    void attachTo(QMainWindow *window);
    QMenuBar *menuBar() const { return m_menuBar; }

private:
    std::vector<TMenuItem *> m_items;
    QMenuBar *m_menuBar = nullptr;
};
