// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

class QTextStream;

namespace LinksCli {

/// `browser`: prints "Browser: " and the Browser value, then each installed choice on a line
/// of its own, "* " before the one the value stands for and two blanks before the others, its
/// id (what --set takes), a tab and its name. With `set`, a desktop entry's id or a program,
/// checked as the window checks it, is stored as the Browser value first.
int browser(const std::optional<QString>& set, QTextStream& out);

} // namespace LinksCli
