// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <semaphore>
#include <thread>

/// What the program sets up around its windows when it starts.
namespace Startup {

/// Before anything else, the window system included, so that it works without a display:
/// answers --help and --version on standard output with status 0, and an unknown option or
/// argument with the error and the usage on standard error and status 2. Returns the status
/// to end with, or nothing when the program is to start. Qt's own options (-platform,
/// -style, ...) are left to the application object.
std::optional<int> parseCommandLine(int argc, char* argv[]);

/// The fonts of the windows, made ready on a thread of its own while the main thread starts
/// Qt and builds the main window: from the first lines of main(), the desktop's font
/// configuration (fontconfig's files and caches); once the application object exists, Qt's
/// list of the desktop's fonts and the fallbacks of the fonts the windows name, which Qt keeps
/// for every thread. The main window's first paint then only opens the font files.
class FontWarmUp {
public:
    FontWarmUp();
    /// Lets the thread go on (or end, when the application was not built) and waits for it.
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    /// The application object exists and names its fonts (setUpApplication()).
    void applicationReady();
    /// Waits for the thread: before the application object goes.
    void finish();

private:
    void run();

    std::binary_semaphore m_go{0};
    bool m_applicationReady = false;
    // Last: the thread starts once the members it uses are there.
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
