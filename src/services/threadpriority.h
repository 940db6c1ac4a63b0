// SPDX-License-Identifier: MIT
#pragma once

/// The start's helper threads (the folder's reader, the fonts) give way to the main thread:
/// on a machine of two cores the main thread and the window system, which answers its every
/// round trip, would otherwise wait for them. A helper still runs whenever a core is free.
namespace ThreadPriority {

/// Lowers the calling thread's priority for the rest of its life; where the system refuses,
/// it stays as it was.
void giveWay();

} // namespace ThreadPriority
