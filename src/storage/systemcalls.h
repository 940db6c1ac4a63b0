// SPDX-License-Identifier: MIT
#pragma once

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

/// System calls that storage makes the same way wherever it makes them.
namespace SystemCalls {

/// Gives `from` (in the folder open as `fromFolder`, or AT_FDCWD) the name `to` (in `toFolder`)
/// in one step, never in place of anything: false with errno EEXIST when `to` is taken, also by
/// a file that appears meanwhile; false with errno set when the rename fails otherwise. A
/// symbolic link is renamed itself. Where the file system cannot rename so (some network and
/// FUSE ones), a hard link, which fails just as surely on a taken name, gives the new name and
/// the old one goes.
inline bool renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // No AT_SYMLINK_FOLLOW: a symbolic link is linked itself.
    if (::linkat(fromFolder, from, toFolder, to, 0) != 0)
        return false;
    ::unlinkat(fromFolder, from, 0);
    return true;
}

} // namespace SystemCalls
