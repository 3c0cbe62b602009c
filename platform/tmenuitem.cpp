// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tmenuitem.h"

#include "accesskeys.h"
#include "tapplication.h"

#include <QAction>
#include <QMenu>

TMenuItem::TMenuItem(QObject *owner, const QString &caption)
    : QObject(owner)
    , m_caption(caption)
    , m_action(new QAction(caption, this))
{
    connect(m_action, &QAction::triggered, this, &TMenuItem::Click);
}

TMenuItem::~TMenuItem()
{
    // The menu is created without a parent, so the item has to delete it; null is harmless here.
    delete m_menu;
}

void TMenuItem::setCaption(const QString &caption)
{
    m_caption = caption;
    m_action->setText(caption);
    if (m_menu)
        m_menu->setTitle(caption);
}

void TMenuItem::Add(TMenuItem *item)
{
    m_items.push_back(item);
    menu()->addAction(item->action());
}

QMenu *TMenuItem::menu()
{
    // Created on first request only, because setMenu() turns the action into one that opens a
    // submenu.
    if (!m_menu) {
        m_menu = new QMenu(m_caption);
        m_action->setMenu(m_menu);
        // Runs at each showing, so items added since the last one get keys too.
        connect(m_menu, &QMenu::aboutToShow, this, [this] { assignAccessKeys(m_items); });
    }
    return m_menu;
}

void TMenuItem::Click()
{
    // Calling an empty std::function would throw.
    if (!OnClick)
        return;
    try {
        OnClick(this);
    } catch (...) {
        // With no application object to display the failure, it passes on to the caller.
        if (!Application)
            throw;
        Application->HandleException(std::current_exception());
    }
}

void TMenuItem::assignAccessKeys(const std::vector<TMenuItem *> &level)
{
    QStringList captions;
    for (const TMenuItem *item : level)
        captions << item->Caption();
    // Results are matched to items by index, so the order of captions must stay that of the level.
    const QStringList keyed = ::assignAccessKeys(captions);
    for (size_t i = 0; i < level.size(); ++i) {
        if (keyed[qsizetype(i)] != level[i]->Caption())
            level[i]->setCaption(keyed[qsizetype(i)]);
    }
}
