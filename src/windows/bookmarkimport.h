// SPDX-License-Identifier: MIT
#pragma once

#include "bookmarks.h"

#include <QString>

class QWidget;

/// The window side of bringing in a browser's bookmark file: progress while it takes
/// longer than a moment, and one summary box at the end.
namespace BookmarkImport {

/// How long an import runs before its progress shows, in milliseconds.
constexpr int progressDelay = 400;

/// Imports the bookmark file `path` into `folder` and tells the user what came of it.
/// Returns what it did (the first link added, the links written). Throws the import's errors
/// (the links written before a failing one stay written).
Bookmarks::ImportSummary run(QWidget* parent, const QString& path, const QString& folder);

} // namespace BookmarkImport
