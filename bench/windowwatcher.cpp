// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowwatcher.h"

#include <QFile>

#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/uio.h>
#include <xcb/xcbext.h>

namespace {

// Connects to the X server as an ordinary client and turns its events into shown, drawn and
// destroyed records. The constructor selects creation notices on the root window; each new
// top-level window is then watched for mapping, destruction and damage. No thread runs here:
// events are read only inside takeEvents, which the wait methods call in a loop until their
// condition or deadline is met. waitForReady joins the drawing times with the CPU time of the
// program's main thread, and both must stand still for quietSpell.
constexpr auto quietSpell = std::chrono::milliseconds(300);

// The DAMAGE extension's requests, sent by hand: its client library is not installed.
xcb_extension_t damageExtension = { "DAMAGE", 0 };
constexpr quint8 damageQueryVersion = 0;
constexpr quint8 damageCreate = 1;
constexpr quint8 reportRawRectangles = 0;

// These structures are sent and read as raw bytes, so the order and size of their fields must
// match the protocol. This request takes 12 bytes.
struct DamageQueryVersionRequest
{
    quint8 major;
    quint8 minor;
    quint16 length;
    quint32 clientMajor;
    quint32 clientMinor;
};

struct DamageCreateRequest
{
    quint8 major;
    quint8 minor;
    quint16 length;
    quint32 damage;
    quint32 drawable;
    quint8 level;
    // Fills the request from 13 to 16 bytes, as X requests are counted in units of four.
    quint8 pad[3];
};

// Laid over a received event by a cast, so it must keep the 32 bytes of an X event: 16 up to the
// timestamp and 8 for each rectangle.
struct DamageNotifyEvent
{
    quint8 responseType;
    quint8 level;
    quint16 sequence;
    quint32 drawable;
    quint32 damage;
    quint32 timestamp;
    qint16 area[4];
    qint16 geometry[4];
};

// Hands a request to xcb, which fills in the major opcode and the length; callers leave both zero.
// With hasReply an error comes back through the wait for the reply, otherwise it arrives among the
// events.
template<class Request>
unsigned sendExtensionRequest(xcb_connection_t *connection, Request &request, bool hasReply)
{
    const xcb_protocol_request_t protocol = { 2, &damageExtension, request.minor, !hasReply };
    // xcb uses the two entries before the ones it is given for itself, so the data starts at
    // parts[2]. The padding entry stays empty because both requests are already multiples of four
    // bytes.
    iovec parts[4];
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    parts[3].iov_base = nullptr;
    parts[3].iov_len = 0;
    return xcb_send_request(connection, hasReply ? XCB_REQUEST_CHECKED : 0, parts + 2, &protocol);
}

// CPU time the main thread of a process has used, in ns; -1 once it is gone.
qint64 mainThreadRuntime(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/task/%d/schedstat", int(pid), int(pid));
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The first number in the line is the time on the CPU: "1500000 2000 12" gives 1500000.
    return file.readLine().split(' ').value(0).toLongLong();
}

} // namespace

WindowWatcher::WindowWatcher(const QByteArray &display)
{
    connectTo(display);
}

WindowWatcher::~WindowWatcher()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

void WindowWatcher::connectTo(const QByteArray &display)
{
    int screenNumber = 0;
    // xcb_connect returns a connection object even on failure, so the error must be asked for, and
    // the destructor disconnects it in either case.
    m_connection = xcb_connect(display.constData(), &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        m_problem = QStringLiteral("cannot connect to the X server");
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    // Reports windows created, mapped and destroyed directly under the root. Without it no new
    // window would reach watch.
    const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    // Never mapped; it exists only so that takeClipboard has a window to name as owner.
    m_own = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_own, m_root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    if (!queryDamage())
        m_problem = QStringLiteral("the X server lacks the DAMAGE extension");
    xcb_flush(m_connection);
}

bool WindowWatcher::queryDamage()
{
    // xcb keeps this answer in its own cache, so it is not freed here, unlike the replies below.
    const xcb_query_extension_reply_t *extension
        = xcb_get_extension_data(m_connection, &damageExtension);
    if (!extension || !extension->present)
        return false;
    m_damageOpcode = extension->major_opcode;
    m_damageEvent = extension->first_event;
    // The extension requires the version to be agreed on before its other requests are used, so
    // this comes before any damageCreate.
    DamageQueryVersionRequest request = { 0, damageQueryVersion, 0, 1, 1 };
    const unsigned sequence = sendExtensionRequest(m_connection, request, true);
    xcb_generic_error_t *error = nullptr;
    void *reply = xcb_wait_for_reply(m_connection, sequence, &error);
    const bool ok = reply && !error;
    std::free(reply);
    std::free(error);
    return ok;
}

// Waits for the server's answer on each call and creates the atom if it is new. XCB_ATOM_NONE
// stands for a failed request.
xcb_atom_t WindowWatcher::atom(const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, quint16(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// Returns 0 when the property is missing or is not one 32-bit value; callers test m_pid for zero
// first, so such a window never matches.
quint32 WindowWatcher::windowPid(xcb_window_t window)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    quint32 pid = 0;
    if (reply && xcb_get_property_value_length(reply) == 4)
        std::memcpy(&pid, xcb_get_property_value(reply), 4);
    std::free(reply);
    return pid;
}

// Every new top-level window is followed: its own map and destroy notices, and its drawing.
void WindowWatcher::watch(xcb_window_t window, BenchClock::time_point now)
{
    if (m_watched.contains(window))
        return;
    m_watched.insert(window);
    // A window manager may move the window into a frame, after which the root no longer reports
    // it; its own notices continue. They are selected before the map state is read below, so a
    // window mapped in between is still noticed.
    const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
    // At the raw level the server reports each drawing without waiting for earlier damage to be
    // cleared.
    DamageCreateRequest request
        = { 0, damageCreate, 0, xcb_generate_id(m_connection), window, reportRawRectangles, {} };
    sendExtensionRequest(m_connection, request, false);
    // A window shown before the watch began is taken as shown now.
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (viewable && !m_main && m_pid && windowPid(window) == quint32(m_pid)) {
        m_main = window;
        m_shownAt = now;
    }
}

void WindowWatcher::handle(xcb_generic_event_t *event, BenchClock::time_point now)
{
    // The top bit only marks events sent by another client.
    const quint8 type = event->response_type & 0x7F;
    if (type == XCB_CREATE_NOTIFY) {
        const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
        if (created->parent == m_root && !created->override_redirect)
            watch(created->window, now);
    } else if (type == XCB_MAP_NOTIFY) {
        const auto *mapped = reinterpret_cast<xcb_map_notify_event_t *>(event);
        // Popups are counted from the root's report alone, since they are not in m_watched.
        if (mapped->override_redirect && mapped->event == m_root)
            ++m_popups;
        // The first mapped window of the followed process becomes the main one and stays so until
        // resetState; later dialogs do not replace it.
        if (!m_main && m_pid && m_watched.contains(mapped->window)
            && windowPid(mapped->window) == quint32(m_pid)) {
            m_main = mapped->window;
            m_shownAt = now;
        }
    } else if (type == XCB_DESTROY_NOTIFY) {
        const auto *destroyed = reinterpret_cast<xcb_destroy_notify_event_t *>(event);
        // The notice can come twice, from the root and from the window itself; with sets the
        // second changes nothing.
        m_destroyed.insert(destroyed->window);
        m_watched.remove(destroyed->window);
    } else if (m_damageEvent && type == m_damageEvent) {
        const auto *damage = reinterpret_cast<DamageNotifyEvent *>(event);
        Drawing &drawing = m_drawing[damage->drawable];
        ++drawing.count;
        drawing.last = now;
    }
}

// Sends what is queued, waits up to timeoutMs for input, then handles every event at hand. The
// queue is emptied even when poll times out, because waiting for a reply may already have moved
// events from the socket into it.
void WindowWatcher::takeEvents(int timeoutMs)
{
    xcb_flush(m_connection);
    pollfd one { xcb_get_file_descriptor(m_connection), POLLIN, 0 };
    ::poll(&one, 1, timeoutMs);
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        handle(event, BenchClock::now());
        std::free(event);
    }
    // Handling a new window queues requests of its own, which must go out before the next wait.
    xcb_flush(m_connection);
}

// Leaves m_watched and m_destroyed alone, as they describe the display and not one run.
void WindowWatcher::resetState()
{
    m_main = 0;
    m_drawing.clear();
    m_popups = 0;
}

std::optional<WindowWatcher::Ready> WindowWatcher::waitForReady(
    pid_t pid, BenchClock::time_point start, BenchClock::time_point deadline)
{
    m_pid = pid;
    resetState();
    // No real reading is -1, so the first sample always counts as running.
    qint64 runtime = -1;
    BenchClock::time_point lastRun = start;
    for (;;) {
        const auto now = BenchClock::now();
        const qint64 present = mainThreadRuntime(pid);
        if (present < 0)
            return std::nullopt;
        if (present != runtime) {
            runtime = present;
            lastRun = now;
        }
        // Last drawn at 200 ms and last run at 240 ms, a program passes this test at about 540 ms
        // and gets 240 as readyMs: the quiet spell itself is not counted.
        if (m_main && m_drawing.value(m_main).count > 0) {
            const auto lastActivity = std::max(m_drawing.value(m_main).last, lastRun);
            if (now - lastActivity >= quietSpell)
                return Ready { millisecondsBetween(start, m_shownAt),
                    millisecondsBetween(start, m_drawing.value(m_main).last),
                    millisecondsBetween(start, lastRun), millisecondsBetween(start, lastActivity),
                    m_drawing.value(m_main).count, m_main };
        }
        if (now >= deadline || xcb_connection_has_error(m_connection))
            return std::nullopt;
        takeEvents(1);
    }
}

// A window whose destruction was read during an earlier wait is found at once.
bool WindowWatcher::waitUntilGone(xcb_window_t window, BenchClock::time_point deadline)
{
    while (!m_destroyed.contains(window)) {
        if (BenchClock::now() >= deadline)
            return false;
        takeEvents(5);
    }
    return true;
}

bool WindowWatcher::waitForPopup(BenchClock::time_point deadline)
{
    // Only popups whose map events are read during this call count, not those already handled.
    const int before = m_popups;
    while (m_popups == before) {
        if (BenchClock::now() >= deadline)
            return false;
        takeEvents(5);
    }
    return true;
}

xcb_window_t WindowWatcher::selectionOwner(const char *selection)
{
    xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, atom(selection)), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return owner;
}

bool WindowWatcher::waitForSelectionOwner(
    const char *selection, bool owned, BenchClock::time_point deadline)
{
    // Ownership is asked for afresh each round; takeEvents serves as the pause and keeps the
    // window records current.
    while ((selectionOwner(selection) != XCB_WINDOW_NONE) != owned) {
        if (BenchClock::now() >= deadline)
            return false;
        takeEvents(2);
    }
    return true;
}

void WindowWatcher::takeClipboard()
{
    xcb_set_selection_owner(m_connection, m_own, atom("CLIPBOARD"), XCB_CURRENT_TIME);
    xcb_flush(m_connection);
}
