// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

/// The order of a language, as the user's file manager lists names: case-insensitively and
/// with numbers by value ("page 2" before "page 10").
namespace Collation {

/// The locale whose language orders names: the first of LC_ALL, LC_COLLATE and LANG that is
/// set, as the C library chooses its collation. QLocale::c() for the C and POSIX locales, for
/// none, and for a name that Qt does not know.
QLocale fromEnvironment();

/// The positions of `names` in the order of `locale`'s language, the same order as QCollator's
/// in numeric mode and case-insensitive; names equal in it are ordered by their exact text.
/// Each name's sort key is made once, and the keys lie side by side in one block. Nothing when
/// the language has no collation (the C locale included), so that the caller orders otherwise.
std::optional<std::vector<uint32_t>> order(const QStringList& names, const QLocale& locale);

} // namespace Collation
