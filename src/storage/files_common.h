// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// What the platform bodies of Files (files_posix.cpp, files_windows.cpp) share.
namespace Files {

/// Whether there is anything at `path` (a folder's path may end in a separator).
bool isSomething(QString path);

/// The file a chain of symbolic links ends at (the last name when it dangles).
QString followed(const QString& path);

} // namespace Files
