// SPDX-License-Identifier: MIT
#include "xscreen.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdio>
#include <functional>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <thread>

#include <poll.h>

// The same clock peakrun and the programs' stamps read, so their times can be subtracted from
// these.
int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

XScreen::XScreen()
{
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection))
        throw std::runtime_error("cannot connect to the X server named by DISPLAY");
    // Damage is needed to see paints, XTEST to fake the clicks.
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    const xcb_query_extension_reply_t* test = xcb_get_extension_data(m_connection, &xcb_test_id);
    if (!damage || !damage->present || !test || !test->present)
        throw std::runtime_error("the X server lacks the Damage or the XTEST extension");
    // Damage events arrive numbered from this base.
    m_damageEvent = damage->first_event;
    // The Damage protocol asks for a version query before its other requests; the reply itself is
    // not used.
    free(xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // Substructure notify on the root reports the creation, resizing, mapping and destruction of
    // every top-level window.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

XScreen::~XScreen()
{
    xcb_disconnect(m_connection);
}

void XScreen::forget()
{
    idle(0);
    m_windows.clear();
    m_target = 0;
}

void XScreen::handle(void* raw)
{
    auto* event = static_cast<xcb_generic_event_t*>(raw);
    // The top bit marks events sent by clients; masking it lets those match too.
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
        auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
        // Only top-level windows are tracked; their children are left alone.
        if (created->parent != m_root)
            return;
        // Watched before it is mapped, so that not even its first paint can be missed.
        Window& window = m_windows[created->window];
        window.width = created->width;
        window.height = created->height;
        window.damage = xcb_generate_id(m_connection);
        // NON_EMPTY reports once when the window's damage goes from empty to not empty; it reports
        // again only after the damage is subtracted.
        xcb_damage_create(m_connection, window.damage, created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    } else if (type == XCB_CONFIGURE_NOTIFY) {
        auto* configured = reinterpret_cast<xcb_configure_notify_event_t*>(event);
        if (auto found = m_windows.find(configured->window); found != m_windows.end()) {
            found->second.width = configured->width;
            found->second.height = configured->height;
        }
    } else if (type == XCB_MAP_NOTIFY) {
        auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (auto found = m_windows.find(mapped->window); found != m_windows.end())
            found->second.mapped = true;
    } else if (type == XCB_DESTROY_NOTIFY) {
        // A destroyed window leaves the table, so its id cannot be matched again.
        m_windows.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
    }
}

bool XScreen::rowFilled(uint32_t window)
{
    // The list's first row: a strip from just inside its left edge, one text line high.
    constexpr int left = 2, top = 1, width = 120, height = 13;
    // Z format with every plane: one packed pixel after another.
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        m_connection, xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, left, top, width, height, ~0u),
        nullptr);
    if (!image)
        return false;
    const uint8_t* data = xcb_get_image_data(image);
    const int length = xcb_get_image_data_length(image);
    bool varied = false;
    // Reads the data as 4 bytes per pixel and compares each pixel's first three bytes with the
    // first pixel's: a strip of one colour is an empty row, any other pixel means text was drawn.
    for (int i = 4; i + 3 < length && !varied; i += 4)
        varied = (data[i] != data[0] || data[i + 1] != data[1] || data[i + 2] != data[2]);
    free(image);
    return varied;
}

// Returns the CLOCK_MONOTONIC time at which an event for which `counts` says true was read, or 0
// on timeout or a broken connection.
int64_t XScreen::waitForDamage(int timeoutMs, const std::function<bool(uint32_t drawable, int64_t now)>& counts)
{
    const int64_t deadline = monotonicNs() + int64_t(timeoutMs) * 1'000'000;
    pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    while (monotonicNs() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
        if (!event) {
            if (xcb_connection_has_error(m_connection))
                return 0;
            // Sleeps at most 10 ms between checks, so the deadline is overshot by about that much
            // at most.
            poll(&fd, 1, 10);
            continue;
        }
        // The time the event was read here, not when the server sent it.
        const int64_t now = monotonicNs();
        bool counted = false;
        if ((event->response_type & 0x7f) == m_damageEvent + XCB_DAMAGE_NOTIFY) {
            auto* damaged = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            // Subtracting rearms the report, so the window's next paint brings a new event.
            xcb_damage_subtract(m_connection, damaged->damage, XCB_NONE, XCB_NONE);
            counted = counts(damaged->drawable, now);
        } else {
            // Window events are handled while waiting, so a window created during the wait can
            // still count.
            handle(event);
        }
        free(event);
        xcb_flush(m_connection);
        if (counted)
            return now;
    }
    return 0;
}

// Counts the first paint of a mapped top-level window of exactly this size, and with `filled` only
// once its first row shows text; that window becomes the target of waitForRepaint and doubleClick.
int64_t XScreen::waitForPaint(int width, int height, bool filled, int timeoutMs)
{
    m_traceStart = monotonicNs();
    return waitForDamage(timeoutMs, [&](uint32_t drawable, int64_t now) {
        const auto found = m_windows.find(drawable);
        if (found == m_windows.end() || !found->second.mapped || found->second.width != width ||
            found->second.height != height)
            return false;
        const bool counts = !filled || rowFilled(drawable);
        if (m_trace)
            std::fprintf(stderr, "  paint of 0x%x at %.2f ms%s\n", unsigned(drawable), double(now - m_traceStart) / 1e6,
                         counts ? "" : " (list not filled)");
        if (counts)
            m_target = drawable;
        return counts;
    });
}

// Needs an earlier waitForPaint to have found a target; without one it returns 0 at once.
int64_t XScreen::waitForRepaint(int timeoutMs)
{
    if (!m_target)
        return 0;
    return waitForDamage(timeoutMs, [this](uint32_t drawable, int64_t) { return drawable == m_target; });
}

// Drains events for at least `ms`, keeping the window table up to date but discarding damage;
// idle(0) makes a single pass.
void XScreen::idle(int ms)
{
    const int64_t deadline = monotonicNs() + int64_t(ms) * 1'000'000;
    pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    do {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == m_damageEvent + XCB_DAMAGE_NOTIFY)
                xcb_damage_subtract(m_connection, reinterpret_cast<xcb_damage_notify_event_t*>(event)->damage, XCB_NONE,
                                    XCB_NONE);
            else
                handle(event);
            free(event);
        }
        xcb_flush(m_connection);
        // The milliseconds left; the poll wakes at the next event or at the deadline.
        const int64_t left = (deadline - monotonicNs()) / 1'000'000;
        if (left > 0)
            poll(&fd, 1, int(left));
    } while (monotonicNs() < deadline);
}

void XScreen::fakeButton(uint8_t type, int x, int y)
{
    // Button 1 for presses and releases; a motion with detail 0 moves the pointer to absolute root
    // coordinates.
    xcb_test_fake_input(m_connection, type, type == XCB_MOTION_NOTIFY ? 0 : 1, XCB_CURRENT_TIME, m_root, int16_t(x),
                        int16_t(y), 0);
}

int64_t XScreen::doubleClick(int x, int y)
{
    // `x` and `y` are relative to the target window from waitForPaint; they are turned into root
    // coordinates for XTEST, and 0 is returned if that fails.
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, m_target, m_root, int16_t(x), int16_t(y)), nullptr);
    if (!place)
        return 0;
    const int rootX = place->dst_x, rootY = place->dst_y;
    free(place);
    fakeButton(XCB_MOTION_NOTIFY, rootX, rootY);
    fakeButton(XCB_BUTTON_PRESS, rootX, rootY);
    fakeButton(XCB_BUTTON_RELEASE, rootX, rootY);
    // Well inside the double-click interval, and long enough for the first click to be handled.
    idle(80);
    // The time just before the second press, the start of a double click's open figure.
    const int64_t second = monotonicNs();
    fakeButton(XCB_BUTTON_PRESS, rootX, rootY);
    xcb_flush(m_connection);
    fakeButton(XCB_BUTTON_RELEASE, rootX, rootY);
    xcb_flush(m_connection);
    return second;
}
