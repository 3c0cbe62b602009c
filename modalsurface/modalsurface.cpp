// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "modalsurface.h"

#include "gtk-shell-modal-client-protocol.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstring>

namespace {

QString interfaceOf(void *object)
{
    return object ? QString::fromLatin1(wl_proxy_get_class(static_cast<wl_proxy *>(object)))
                  : QString();
}

// The native interface answers only for a platform plugin that knows the resource; on any
// other it hands out nothing.
void *nativeResource(const char *name, QWindow *window = nullptr)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (!native)
        return nullptr;
    return window ? native->nativeResourceForWindow(name, window)
                  : native->nativeResourceForIntegration(name);
}

void announced(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *shell = static_cast<gtk_shell1 **>(data);
    if (!*shell && std::strcmp(interface, gtk_shell1_interface.name) == 0)
        *shell
            = static_cast<gtk_shell1 *>(wl_registry_bind(registry, name, &gtk_shell1_interface, 1));
}

void withdrawn(void *, wl_registry *, uint32_t) { }

const wl_registry_listener registryListener { announced, withdrawn };

// The compositor's gtk_shell1 on Qt's connection, looked up once. Its objects live on an
// event queue of their own, so that Qt never dispatches their events and the lookup's round
// trip dispatches nothing of Qt's; their events are only ever dropped.
gtk_shell1 *shellOn(wl_display *display)
{
    static gtk_shell1 *const shell = [display] {
        gtk_shell1 *found = nullptr;
        wl_event_queue *queue = wl_display_create_queue(display);
        auto *wrapper = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapper), queue);
        wl_registry *registry = wl_display_get_registry(wrapper);
        wl_proxy_wrapper_destroy(wrapper);
        wl_registry_add_listener(registry, &registryListener, &found);
        wl_display_roundtrip_queue(display, queue);
        wl_registry_destroy(registry);
        return found;
    }();
    return shell;
}

} // namespace

void ModalSurface::watch(QWindow &window)
{
    if (!window.findChild<ModalSurface *>(QString(), Qt::FindDirectChildrenOnly))
        new ModalSurface(window);
}

QString ModalSurface::refusal(const Facts &facts)
{
    if (!facts.platform.startsWith(QLatin1String("wayland")))
        return QStringLiteral("not on Wayland");
    if (facts.builtQt != facts.runningQt)
        return QStringLiteral("built with Qt %1, running on Qt %2")
            .arg(facts.builtQt, facts.runningQt);
    if (facts.display != QLatin1String("wl_display"))
        return QStringLiteral("the native interface handed out no Wayland display");
    if (facts.surface != QLatin1String("wl_surface"))
        return QStringLiteral("the native interface handed out no Wayland surface");
    return {};
}

ModalSurface::ModalSurface(QWindow &window)
    : QObject(&window)
{
    window.installEventFilter(this);
}

bool ModalSurface::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = qobject_cast<QWindow *>(watched);
    if (event->type() == QEvent::Expose && window && window->isExposed())
        markCurrentSurface(*window);
    return false;
}

void ModalSurface::markCurrentSurface(QWindow &window)
{
    Facts facts { QGuiApplication::platformName(), QStringLiteral(QT_VERSION_STR),
        QString::fromLatin1(qVersion()), {}, {} };
    // Other platforms' native interfaces know no such resources but may take the names for
    // their own, and another Qt's may hand out something else: the objects are asked for and
    // looked at only on Wayland with the Qt the program was built with.
    if (!facts.platform.startsWith(QLatin1String("wayland")) || facts.builtQt != facts.runningQt)
        return;
    void *surface = nativeResource("surface", &window);
    if (surface == m_marked)
        return;
    auto *display = static_cast<wl_display *>(nativeResource("wl_display"));
    facts.display = interfaceOf(display);
    facts.surface = interfaceOf(surface);
    gtk_shell1 *shell = refusal(facts).isEmpty() ? shellOn(display) : nullptr;
    if (!shell)
        return;
    m_marked = surface;
    auto *extension = gtk_shell1_get_gtk_surface(shell, static_cast<wl_surface *>(surface));
    gtk_surface1_set_modal(extension);
    // The compositor keeps the extension as long as the surface lives; the program needs
    // nothing more of it.
    gtk_surface1_destroy(extension);
}
