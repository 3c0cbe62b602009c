// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How the clipboard keeper can hold the clipboard in the desktop session it was started
// in. Decided by what the session offers, not by the platform the editor ran on: an
// editor on XWayland and one on native Wayland share the same Wayland clipboard.
class KeeperRoute
{
public:
    enum Route {
        // An X server and no Wayland compositor: own the X11 CLIPBOARD selection.
        X11Selection,
        // A Wayland compositor with a data-control protocol: serve the clipboard through it.
        WaylandDataControl,
        // A Wayland compositor without one, with an XWayland server whose clipboard it
        // offers to Wayland programs in every format and size (GNOME's mutter): own the X11
        // CLIPBOARD selection there.
        XWaylandSelection,
        // Any other Wayland compositor: a client that has no keyboard focus may not
        // set the clipboard. The compositor keeps the content itself or it is lost.
        WaylandCompositor,
        // Neither: nothing to keep the clipboard of.
        NoDesktop,
    };

    static Route forThisSession();
};
