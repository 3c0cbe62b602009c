// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessible>

// For tests that link Qt6::GuiPrivate themselves.
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

// Switches accessibility on through the platform, as an assistive technology asks for it,
// with handler hearing every event Qt sends; false where the platform has none to switch on.
inline bool switchAccessibilityOn(QAccessible::UpdateHandler handler)
{
    QAccessible::installUpdateHandler(handler);
    QPlatformAccessibility *platform
        = QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (!platform)
        return false;
    platform->setActive(true);
    return QAccessible::isActive();
}
