// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "datacontrolclipboard.h"

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

namespace {

using Format = DataControlClipboard::Format;

// A program that stops reading for this long is given up on, so that it cannot hold
// the keeper: the next one asking still gets served.
constexpr int stalledReaderMs = 5000;

// The pipe may be non-blocking: wait for room instead of dropping the rest.
void writeAllAndClose(int fd, const QByteArray &bytes)
{
    // A write may accept only a part, and the next one goes on from there. Of 100 bytes with 60
    // accepted, done becomes 60 and the next write asks for 40.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n >= 0) {
            done += n;
            continue;
        }
        if (errno == EINTR)
            continue;
        // Only a full pipe is waited for: other errors, such as a reader that closed its end, stop
        // the loop, as does a poll that times out. Each wait gets the full time anew, so a slow
        // reader that keeps taking bytes is not cut off.
        pollfd writable { fd, POLLOUT, 0 };
        if (errno != EAGAIN || ::poll(&writable, 1, stalledReaderMs) <= 0)
            break;
    }
    ::close(fd);
}

// The two protocols differ in their names only.
struct ExtProtocol
{
    using Manager = ext_data_control_manager_v1;
    using Device = ext_data_control_device_v1;
    using Source = ext_data_control_source_v1;
    using Offer = ext_data_control_offer_v1;
    using DeviceListener = ext_data_control_device_v1_listener;
    using SourceListener = ext_data_control_source_v1_listener;
    static const wl_interface *managerInterface() { return &ext_data_control_manager_v1_interface; }
    static Device *device(Manager *m, wl_seat *s)
    {
        return ext_data_control_manager_v1_get_data_device(m, s);
    }
    static Source *source(Manager *m) { return ext_data_control_manager_v1_create_data_source(m); }
    static void listen(Device *d, const DeviceListener *l, void *data)
    {
        ext_data_control_device_v1_add_listener(d, l, data);
    }
    static void listen(Source *s, const SourceListener *l, void *data)
    {
        ext_data_control_source_v1_add_listener(s, l, data);
    }
    static void offer(Source *s, const char *type) { ext_data_control_source_v1_offer(s, type); }
    static void setSelection(Device *d, Source *s)
    {
        ext_data_control_device_v1_set_selection(d, s);
    }
    static void destroy(Manager *m) { ext_data_control_manager_v1_destroy(m); }
    static void destroy(Device *d) { ext_data_control_device_v1_destroy(d); }
    static void destroy(Source *s) { ext_data_control_source_v1_destroy(s); }
    static void destroy(Offer *o) { ext_data_control_offer_v1_destroy(o); }
};

// Needs the same member names and signatures as ExtProtocol, since Selection and serveThrough are
// written once against them.
struct WlrProtocol
{
    using Manager = zwlr_data_control_manager_v1;
    using Device = zwlr_data_control_device_v1;
    using Source = zwlr_data_control_source_v1;
    using Offer = zwlr_data_control_offer_v1;
    using DeviceListener = zwlr_data_control_device_v1_listener;
    using SourceListener = zwlr_data_control_source_v1_listener;
    static const wl_interface *managerInterface()
    {
        return &zwlr_data_control_manager_v1_interface;
    }
    static Device *device(Manager *m, wl_seat *s)
    {
        return zwlr_data_control_manager_v1_get_data_device(m, s);
    }
    static Source *source(Manager *m) { return zwlr_data_control_manager_v1_create_data_source(m); }
    static void listen(Device *d, const DeviceListener *l, void *data)
    {
        zwlr_data_control_device_v1_add_listener(d, l, data);
    }
    static void listen(Source *s, const SourceListener *l, void *data)
    {
        zwlr_data_control_source_v1_add_listener(s, l, data);
    }
    static void offer(Source *s, const char *type) { zwlr_data_control_source_v1_offer(s, type); }
    static void setSelection(Device *d, Source *s)
    {
        zwlr_data_control_device_v1_set_selection(d, s);
    }
    static void destroy(Manager *m) { zwlr_data_control_manager_v1_destroy(m); }
    static void destroy(Device *d) { zwlr_data_control_device_v1_destroy(d); }
    static void destroy(Source *s) { zwlr_data_control_source_v1_destroy(s); }
    static void destroy(Offer *o) { zwlr_data_control_offer_v1_destroy(o); }
};

// One selection set through a data-control manager, served until it is replaced.
template<typename P> class Selection
{
public:
    // Keeps references, not copies: both arguments must outlive the object.
    Selection(const QList<Format> &formats, const std::function<void()> &taken)
        : m_formats(formats)
        , m_taken(taken)
    { }

    // Sets the selection and then blocks, handling events on this thread, until cancelled() or
    // finished() sets m_ended or the connection fails. The result tells only whether the first
    // roundtrip succeeded, so it stays true when the clipboard is lost later.
    bool serve(wl_display *display, typename P::Manager *manager, wl_seat *seat)
    {
        typename P::Device *device = P::device(manager, seat);
        P::listen(device, &deviceListener, this);
        typename P::Source *source = P::source(manager);
        P::listen(source, &sourceListener, this);
        // The types have to be announced before the source is set as the selection; the protocol
        // treats a later offer as an error.
        for (const Format &format : m_formats)
            P::offer(source, format.first.constData());
        P::setSelection(device, source);
        // A compositor that refuses the selection ends the connection with an error.
        const bool taken = wl_display_roundtrip(display) >= 0;
        // Answered without an error and not replaced at once: the compositor holds it.
        if (taken && !m_ended && m_taken)
            m_taken();
        // Each dispatch sleeps until events arrive and runs the handlers below, send() included,
        // so a long transfer delays the events after it.
        while (taken && !m_ended && wl_display_dispatch(display) >= 0) { }
        // Destroy requests are only queued on the connection, hence the flush after them.
        P::destroy(source);
        P::destroy(device);
        wl_display_flush(display);
        return taken;
    }

private:
    // Answers one request for the content. The descriptor belongs to this handler and is closed on
    // either path, because the reader waits for end of file; for a type that is not in the list it
    // gets no bytes. Were a type listed twice, the first entry would win.
    static void send(void *self, typename P::Source *, const char *type, int32_t fd)
    {
        for (const Format &format : static_cast<Selection *>(self)->m_formats) {
            if (std::strcmp(format.first.constData(), type) == 0) {
                writeAllAndClose(fd, format.second);
                return;
            }
        }
        ::close(fd);
    }

    // Only raises the flag, since serve() still uses the source and the device and destroys them
    // after its loop.
    static void cancelled(void *self, typename P::Source *)
    {
        static_cast<Selection *>(self)->m_ended = true;
    }

    // The offer gets no listener here; the selection event that follows hands over the same
    // object, and it is destroyed there.
    static void dataOffer(void *, typename P::Device *, typename P::Offer *) { }

    // Offers of other programs' content are of no use here.
    static void selection(void *, typename P::Device *, typename P::Offer *offer)
    {
        if (offer)
            P::destroy(offer);
    }

    static void finished(void *self, typename P::Device *)
    {
        static_cast<Selection *>(self)->m_ended = true;
    }

    static constexpr typename P::SourceListener sourceListener { &send, &cancelled };
    // The entries follow the order of the protocol's events. selection stands twice because the
    // fourth event brings offers of the primary selection, which have to be destroyed as well.
    static constexpr
        typename P::DeviceListener deviceListener { &dataOffer, &selection, &finished, &selection };

    const QList<Format> &m_formats;
    const std::function<void()> &m_taken;
    bool m_ended = false;
};

template<typename P>
bool serveThrough(wl_display *display, wl_registry *registry, uint32_t name, wl_seat *seat,
    const QList<Format> &formats, const std::function<void()> &taken)
{
    // Version 1 is the lowest there is, so whatever version the compositor advertises can be bound
    // with it.
    auto *manager = static_cast<typename P::Manager *>(
        wl_registry_bind(registry, name, P::managerInterface(), 1));
    // Returns only once the selection has ended, so the manager outlives the source and the device
    // made from it.
    const bool served = Selection<P>(formats, taken).serve(display, manager, seat);
    P::destroy(manager);
    return served;
}

// The names of the globals the keeper binds; 0 where the compositor has none.
struct Globals
{
    uint32_t seat = 0;
    uint32_t ext = 0;
    uint32_t wlr = 0;
};

// Called once for each global the compositor announces. The first seat is kept: with seats named 5
// and 9, seat stays 5.
void addGlobal(void *globals, wl_registry *, uint32_t name, const char *interface, uint32_t)
{
    auto *found = static_cast<Globals *>(globals);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && found->seat == 0)
        found->seat = name;
    else if (std::strcmp(interface, ext_data_control_manager_v1_interface.name) == 0)
        found->ext = name;
    else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0)
        found->wlr = name;
}

// Has nothing to do but must exist: libwayland aborts when an event finds no handler in the
// listener.
void removeGlobal(void *, wl_registry *, uint32_t) { }

const wl_registry_listener registryListener { addGlobal, removeGlobal };

bool serveOn(wl_display *display, const QList<Format> &formats, const std::function<void()> &taken)
{
    Globals globals;
    wl_registry *registry = wl_display_get_registry(display);
    // The listener writes to a local variable, and the serving loop can still report new globals
    // to it, so the registry must be destroyed before this function returns.
    wl_registry_add_listener(registry, &registryListener, &globals);
    bool served = false;
    // The roundtrip returns after the compositor has announced its globals. Joining the names with
    // | asks whether either manager exists: 0 | 21 is 21, 0 | 0 is 0.
    if (wl_display_roundtrip(display) >= 0 && globals.seat != 0
        && (globals.ext | globals.wlr) != 0) {
        auto *seat = static_cast<wl_seat *>(
            wl_registry_bind(registry, globals.seat, &wl_seat_interface, 1));
        served = globals.ext != 0
            ? serveThrough<ExtProtocol>(display, registry, globals.ext, seat, formats, taken)
            : serveThrough<WlrProtocol>(display, registry, globals.wlr, seat, formats, taken);
        wl_seat_destroy(seat);
    }
    wl_registry_destroy(registry);
    return served;
}

} // namespace

bool DataControlClipboard::serve(const QList<Format> &formats, const std::function<void()> &taken)
{
    // Only the session's own compositor: without WAYLAND_DISPLAY libwayland would try
    // "wayland-0", which may belong to another session.
    if (formats.isEmpty() || qgetenv("WAYLAND_DISPLAY").isEmpty())
        return false;
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return false;
    const bool served = serveOn(display, formats, taken);
    wl_display_disconnect(display);
    return served;
}
