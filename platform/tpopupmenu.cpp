// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tpopupmenu.h"

#include "tmenuitem.h"

#include <QMenu>

// Wraps a QMenu that has no parent and is therefore deleted here; added items are kept in a list,
// so that access keys can be dealt out across all of them before each opening.
TPopupMenu::TPopupMenu(QObject *owner)
    : QObject(owner)
    , m_menu(new QMenu)
{ }

TPopupMenu::~TPopupMenu()
{
    delete m_menu;
}

void TPopupMenu::Add(TMenuItem *item)
{
    m_items.push_back(item);
    m_menu->addAction(item->action());
}

void TPopupMenu::Popup(const QPoint &globalPosition)
{
    TMenuItem::assignAccessKeys(m_items);
    m_menu->popup(globalPosition);
}
