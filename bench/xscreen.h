// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <map>

struct xcb_connection_t;

/// The benchmark's view of the X server: it sees new top-level windows appear and get painted
/// (through the Damage extension, so the painting program is watched from outside), and
/// clicks into them through XTest as a user would.
class XScreen {
public:
    /// Connects to $DISPLAY; throws std::runtime_error without the extensions.
    XScreen();
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    /// Forgets the windows seen so far: the next wait looks only at windows created after this.
    void forget();

    /// Waits until a top-level window of `width` x `height` is mapped and painted. When
    /// `filled` is set, only a paint after which the strip of its first list row shows
    /// something other than one colour counts. Returns the CLOCK_MONOTONIC time of that
    /// paint in ns, or 0 after `timeoutMs`. The window is remembered for click().
    int64_t waitForPaint(int width, int height, bool filled, int timeoutMs);

    /// Waits until the window found by the last waitForPaint() is painted again; the
    /// CLOCK_MONOTONIC time of that paint in ns, or 0 after `timeoutMs`.
    int64_t waitForRepaint(int timeoutMs);

    /// Handles events for `ms` milliseconds, so that they do not pile up.
    void idle(int ms);

    /// A double click at `x`, `y` of the painted window; returns the CLOCK_MONOTONIC time in
    /// ns at which the second press was sent.
    int64_t doubleClick(int x, int y);

    /// Traces every paint of the watched window to stderr.
    void setTrace(bool on) { m_trace = on; }

private:
    struct Window {
        int width = 0;
        int height = 0;
        bool mapped = false;
        uint32_t damage = 0;
    };
    void handle(void* event);
    /// Handles events until a damaged drawable `counts` (told the time it came); that time,
    /// or 0 after `timeoutMs`.
    int64_t waitForDamage(int timeoutMs, const std::function<bool(uint32_t drawable, int64_t now)>& counts);
    bool rowFilled(uint32_t window);
    void fakeButton(uint8_t type, int x, int y);

    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
    uint8_t m_damageEvent = 0;
    std::map<uint32_t, Window> m_windows;
    uint32_t m_target = 0;
    bool m_trace = false;
    int64_t m_traceStart = 0;
};

/// CLOCK_MONOTONIC in nanoseconds.
int64_t monotonicNs();
