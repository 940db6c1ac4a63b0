// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <thread>

/// What the program sets up around its windows when it starts.
namespace Startup {

/// Before anything else, the window system included, so that it works without a display:
/// answers --help and --version on standard output with status 0, and an unknown option or
/// argument with the error and the usage on standard error and status 2. Returns the status
/// to end with, or nothing when the program is to start. Qt's own options (-platform,
/// -style, ...) are left to the application object.
std::optional<int> parseCommandLine(int argc, char* argv[]);

/// The desktop's font configuration (fontconfig's files and caches), read on a thread of its
/// own from the first lines of main() while the main thread starts Qt, which then finds it
/// read. Qt's own list of fonts is left to the main thread: filled on this one, it took as
/// long and left more memory behind.
///
/// Waited for once the application object exists, before any window asks for a font: Qt
/// ends fontconfig's configuration when the application object goes, and a thread still
/// reading then (a cold font cache takes seconds) would make one that nothing ends.
class FontWarmUp {
public:
    FontWarmUp();
    /// Waits for the thread, if wait() has not.
    ~FontWarmUp();
    /// Waits for the thread.
    void wait();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::thread m_thread;
};

/// Before the application object exists: on a Wayland session with XWayland at hand, runs
/// on X11 instead, because Wayland never lets a window choose its own place and the window
/// opens where it was last left.
void choosePlatform();

/// After the application object exists: its name and icon, the fonts, and ending the
/// program only through the tracking of loaded windows. A platform chosen above is taken
/// out of the environment again, so that the programs we start do not inherit it.
void setUpApplication();

} // namespace Startup
