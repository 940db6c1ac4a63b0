// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class Error;

// What the platform bodies of Files (files_posix.cpp, files_windows.cpp) share.
namespace Files {

/// Error::PathFileAccess for `path`, which is there but no regular file.
Error notRegular(const QString& path);

/// The file a chain of symbolic links ends at (the last name when it dangles).
QString followed(const QString& path);

} // namespace Files
