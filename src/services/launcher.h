// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

/// Starts other programs: the browser that opens a link.
namespace Launcher {

/// Starts `program` with `arguments` and returns at once: it runs in a session of its own,
/// with standard input from /dev/null, and outlives us; once it ends it is reaped from the
/// event loop. The program is taken whole, blanks and all, and no shell sees the arguments.
/// Throws Error::FileNotFound when there is no such program (neither as given nor, for a
/// bare name, on the PATH) and Error::ProgramNotStarted when it exists but cannot be started.
void start(const QString& program, const QStringList& arguments);

/// Opens `url` in `browser` (the Browser value) as a double click on a link does: the URL is
/// the one argument. Throws Error::ValueNotFound when no browser is chosen (empty),
/// Error::InvalidArgument for a URL the browser would take for an option (a leading "-"),
/// and start()'s errors.
void openUrl(const QString& browser, const QString& url);

using Starter = std::function<void(const QString& program, const QStringList& arguments)>;
/// Tests: `starter` is called instead of starting anything; it may throw as start() does.
/// Empty restores the real starter.
void setStarter(Starter starter);

} // namespace Launcher
