// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

class Error;
class Program;
class QWidget;

/// The two ways a command reports an error it caught, and what happens to one it did not.
namespace ErrorReport {

/// "Error N:" LF description, titled "Error N", exclamation icon. A `hint` on what to do
/// about it follows on a line of its own.
void general(const Error& error, QWidget* parent = nullptr, const QString& hint = QString());
/// "Error N: description" on one line, titled "Error", critical icon.
void addLink(const Error& error, QWidget* parent = nullptr);

/// The trash cannot take a link that a delete or replace would remove (Error::NotTrashed):
/// asks "Cannot move "Beta" to the trash (reason). Delete it for good?", No the default.
/// True when the user said Yes.
bool deleteForGood(const Error& error, QWidget* parent = nullptr);

/// Runs a handler body that arms no error handler of its own. An error escaping it is
/// shown as a top-level message, and written to standard error for a user who started the
/// program from a terminal, and ends `program` with a non-zero status, so that no exception
/// ever crosses the event loop.
void unhandled(Program& program, const std::function<void()>& body);
/// The same for the main window's start-up sequence. A missing key, value or link folder,
/// which hopmark-setup would have created, gets one more line that says so.
void unhandledAtStart(Program& program, const std::function<void()>& body);

} // namespace ErrorReport
