// SPDX-License-Identifier: MIT
#pragma once

class QTextStream;

/// First-run setup: creates what Hopmark needs to start and nothing more.
namespace Setup {

/// The first window position, in twips: 80 pixels from the top-left corner of the screen,
/// on the screen at any resolution.
constexpr float firstPosition = 1200;

/// Creates what is missing, never changing a value that exists: the settings key with
/// PositionX, PositionY and Browser (xdg-open, when it is installed), the Windows setup key
/// with WinDir (a folder below the user's data location), and the link folder.
///
/// Prints one line to `out` for everything it creates, or that there was nothing to do.
/// Returns 0 on success; on a failure prints the error, naming the file, to `err` and
/// returns 1.
int run(QTextStream& out, QTextStream& err);

} // namespace Setup
