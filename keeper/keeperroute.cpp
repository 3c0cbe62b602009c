// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keeperroute.h"

#include "waylandglobals.h"

#include <QByteArray>
#include <QStringList>

namespace {

bool offersDataControl(const QStringList &globals)
{
    return globals.contains(QStringLiteral("ext_data_control_manager_v1"))
        || globals.contains(QStringLiteral("zwlr_data_control_manager_v1"));
}

// mutter (GNOME) offers the X11 clipboard of its XWayland server to Wayland programs in
// every format and size; weston passes on plain text only and keeps that itself anyway.
bool bridgesX11Clipboard(const QStringList &globals)
{
    return globals.contains(QStringLiteral("gtk_shell1"));
}

} // namespace

KeeperRoute::Route KeeperRoute::forThisSession()
{
    // A Wayland session wins over its XWayland server: Wayland programs do not see what
    // an X11 program holds after the editor has gone.
    const bool x11 = !qgetenv("DISPLAY").isEmpty();
    if (const auto globals = WaylandGlobals::advertised()) {
        if (offersDataControl(*globals))
            return WaylandDataControl;
        return x11 && bridgesX11Clipboard(*globals) ? XWaylandSelection : WaylandCompositor;
    }
    return x11 ? X11Selection : NoDesktop;
}
