// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

/// Starts other programs: the browser that opens a link.
namespace Launcher {

/// Starts `program` with `arguments`, detached: it is not waited for and outlives us.
/// The program is taken whole, blanks and all, and no shell sees the arguments.
/// Throws Error::FileNotFound when there is no such program (neither as given nor, for a
/// bare name, on the PATH) and Error::ProgramNotStarted when it exists but cannot be started.
void start(const QString& program, const QStringList& arguments);

using Starter = std::function<void(const QString& program, const QStringList& arguments)>;
/// Tests: `starter` is called instead of starting anything; it may throw as start() does.
/// Empty restores the real starter.
void setStarter(Starter starter);

} // namespace Launcher
