// SPDX-License-Identifier: MIT
#pragma once

#include "error.h"

class QFileDevice;

/// The error for a failed operation on the file `path`, from the system's error code (errno),
/// so that the same cause gets the same number wherever a file is touched:
/// Error::PathNotFound when the file's folder is missing, Error::FileNotFound when the file
/// is, Error::PermissionDenied when access is refused, Error::PathFileAccess for anything
/// else, with the system's reason ("No space left on device") in brackets.
Error fileError(const QString& path, int systemError);

/// The same for a failure that only a QFile saw (where no system call of ours made it).
Error fileError(const QString& path, const QFileDevice& file);

/// A path that exists but is something else than the regular file a command reads or writes
/// (a folder, pipe or device, or a symbolic link to one or to nothing): Error::PathFileAccess,
/// "Path/File access error: /home/ann/.config/x.conf exists but is not a regular file".
Error notRegularFile(const QString& path);

/// The same for a path that should be a folder: "... exists but is not a folder".
Error notFolder(const QString& path);
