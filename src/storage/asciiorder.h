// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QStringList>

/// The order that ICU's collation gives titles made of printable ASCII alone, for the many
/// languages that keep the common order of those characters, without loading ICU: spaces,
/// punctuation and symbols, numbers by value, letters regardless of case. Most link folders
/// hold nothing else, and a list of many thousand titles is then sorted several times faster,
/// in less memory.
namespace AsciiOrder {

/// Whether `locale`'s language orders printable ASCII as the common order does (no
/// contraction such as Czech "ch" or Danish "aa", no letter moved). As Collation::order
/// names the language: a script named with it (Serbian in Latin letters) is not covered.
bool covers(const QLocale& locale);

/// Puts `titles` in that order, titles equal in it in the order of their exact text, as
/// Collation::order would for a covered language. False, and `titles` untouched, when a title
/// holds anything else than printable ASCII, or a number of more than 200 digits.
bool sort(QStringList& titles);

} // namespace AsciiOrder
