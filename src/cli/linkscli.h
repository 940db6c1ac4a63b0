// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

class QTextStream;

/// The command line of hopmark-links: the link folder for scripts and launchers.
namespace LinksCli {

/// Exit statuses: 0 done, 1 failed (the error on `err`), 2 the command line is wrong.
enum Status { Done = 0, Failed = 1, Usage = 2 };

/// Runs the command line `arguments` (the program's name first), writing results to `out`
/// and messages to `err`. Returns the exit status.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace LinksCli
