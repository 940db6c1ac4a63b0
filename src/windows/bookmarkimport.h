// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

/// The window side of bringing in a browser's bookmark file: progress while it takes
/// longer than a moment, and one summary box at the end.
namespace BookmarkImport {

/// How long an import runs before its progress shows, in milliseconds.
constexpr int progressDelay = 400;

/// Imports the bookmark file `path` into `folder` and tells the user what came of it.
/// Returns the title of the first link added, empty when none was. Throws the import's
/// errors (the links written before a failing one stay written).
QString run(QWidget* parent, const QString& path, const QString& folder);

} // namespace BookmarkImport
