// SPDX-License-Identifier: MIT
#pragma once

class QString;

/// Handing over to the program once setup has run, for the desktop entry's command.
namespace Launch {

/// The hopmark to start: the one in `folder` (where hopmark-setup itself lives), else the
/// first on the PATH; empty when there is none.
QString findProgram(const QString& folder);

/// Replaces this process with `program`, so the desktop sees the program it started. Returns
/// only when that fails, with errno telling why.
void execProgram(const QString& program);

} // namespace Launch
