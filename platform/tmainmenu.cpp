// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tmainmenu.h"

#include "tmenuitem.h"

#include <QMainWindow>
#include <QMenuBar>

TMainMenu::TMainMenu(QObject *owner)
    : QObject(owner)
{ }

void TMainMenu::Add(TMenuItem *item)
{
    m_items.push_back(item);
    item->menu(); // every bar item opens a drop-down menu
    if (m_menuBar)
        m_menuBar->addAction(item->action());
}

void TMainMenu::attachTo(QMainWindow *window)
{
    TMenuItem::assignAccessKeys(m_items);
    m_menuBar = window->menuBar();
    for (TMenuItem *item : m_items)
        m_menuBar->addAction(item->action());
}
