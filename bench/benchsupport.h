// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayList>

#include <vector>

class QString;

/// The main window's size in pixels, which the benchmark waits to see painted.
constexpr int WindowWidth = 169, WindowHeight = 124;

/// `list` as the NULL-ended array of C strings that exec and posix_spawn take; the list must
/// outlive it.
std::vector<char*> pointers(const QByteArrayList& list);

/// Writes `count` link files into `folder` (ending in a separator), in no particular order and
/// with titles in mixed case, so that the case-insensitive sort has work to do. False when a
/// file cannot be written.
bool makeLinks(const QString& folder, int count);
