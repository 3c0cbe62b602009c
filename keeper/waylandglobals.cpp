// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "waylandglobals.h"

#include <QByteArray>

#include <wayland-client.h>

namespace {

// Runs inside the roundtrip in advertised() and appends to its local list, in the order of
// announcement; an interface announced twice is listed twice.
void addGlobal(void *names, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    static_cast<QStringList *>(names)->append(QString::fromLatin1(interface));
}

void removeGlobal(void *, wl_registry *, uint32_t) { }

const wl_registry_listener listener { addGlobal, removeGlobal };

} // namespace

std::optional<QStringList> WaylandGlobals::advertised()
{
    // Without WAYLAND_DISPLAY libwayland would try "wayland-0" all the same, which may
    // belong to another session.
    if (qgetenv("WAYLAND_DISPLAY").isEmpty())
        return std::nullopt;
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return std::nullopt;
    QStringList names;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &names);
    // The list is filled while this waits. A failed roundtrip may leave it incomplete, so the
    // names are then dropped and the caller gets nothing, which differs from an empty list.
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered)
        return std::nullopt;
    return names;
}
