// SPDX-License-Identifier: MIT
#pragma once

/// What the program sets up around its windows when it starts.
namespace Startup {

/// Before the application object exists: on a Wayland session with XWayland at hand, runs
/// on X11 instead, because Wayland never lets a window choose its own place and the window
/// opens where it was last left.
void choosePlatform();

/// After the application object exists: its name and icon, the fonts, and ending the
/// program only through the tracking of loaded windows. A platform chosen above is taken
/// out of the environment again, so that the programs we start do not inherit it.
void setUpApplication();

} // namespace Startup
