// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

class Error;
class Program;
class QWidget;

/// The two ways a command reports an error it caught, and what happens to one it did not.
namespace ErrorReport {

/// "Error N:" LF description, titled "Error N", exclamation icon.
void general(const Error& error, QWidget* parent = nullptr);
/// "Error N: description" on one line, titled "Error", critical icon.
void addLink(const Error& error, QWidget* parent = nullptr);

/// Runs a handler body that arms no error handler of its own. An error escaping it is
/// shown as a top-level message and ends `program` with a non-zero status, so that no
/// exception ever crosses the event loop.
void unhandled(Program& program, const std::function<void()>& body);

} // namespace ErrorReport
