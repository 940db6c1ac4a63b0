// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QRect>

/// Keeping a window with a fixed place on the screen.
namespace Placement {

/// What the window system's frame (title bar and borders) may add around a client area, in
/// logical pixels. The real frame is known only once the window is shown; a place that fits
/// with this much around it leaves the title bar on the screen.
constexpr QMargins frameAllowance(8, 32, 8, 8);

/// `frame` moved by the least distance that puts it inside `available`: unchanged when it
/// fits. One larger than `available` keeps its top-left corner inside, so that the title bar
/// can still be taken to move it.
QRect keptInside(const QRect& frame, const QRect& available);

/// The client area `client` of a window placed so that, with its frame allowed for, it lies
/// on the screen it is meant for (the one holding its centre, else the primary one). Unchanged
/// when it fits, or when there is no screen.
QRect clientOnScreen(const QRect& client);

} // namespace Placement
