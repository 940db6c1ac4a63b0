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

/// Loads the desktop's font configuration (fontconfig's files and caches) on a thread of its
/// own, from the first lines of main(): the window's text needs it, a bare window would not,
/// and the application object is built meanwhile. The thread is joined as it goes.
std::jthread loadFontConfiguration();

/// Before the application object exists: on a Wayland session with XWayland at hand, runs
/// on X11 instead, because Wayland never lets a window choose its own place and the window
/// opens where it was last left.
void choosePlatform();

/// After the application object exists: its name and icon, the fonts, and ending the
/// program only through the tracking of loaded windows. A platform chosen above is taken
/// out of the environment again, so that the programs we start do not inherit it.
void setUpApplication();

} // namespace Startup
