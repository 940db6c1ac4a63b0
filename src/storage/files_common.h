// SPDX-License-Identifier: MIT
#pragma once

#include "files.h"

#include <QString>

// What the platform bodies of Files (files_posix.cpp, files_windows.cpp) share.
namespace Files {

/// Whether there is anything at `path` (a folder's path may end in a separator).
bool isSomething(QString path);

/// The file a chain of symbolic links ends at (the last name when it dangles).
QString followed(const QString& path);

/// `bytes` as the one part of a file's contents.
Parts onePart(const QByteArray& bytes);

} // namespace Files
