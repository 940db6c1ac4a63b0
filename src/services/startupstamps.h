// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

/// Where the start-up's time goes, for the benchmark only: when HOPMARK_STARTUP_STAMPS names
/// an open pipe (a descriptor number), each step of the start writes its name and the
/// CLOCK_MONOTONIC time in nanoseconds to it, one line each. Otherwise a step costs one load.
/// Header only, so that the benchmark's bare window stamps the same way without the program.
namespace StartupStamps {

inline std::atomic<int> g_fd{-1};

/// Takes the pipe from the environment; the programs we start inherit neither.
inline void begin()
{
    const char* name = std::getenv("HOPMARK_STARTUP_STAMPS");
    if (!name)
        return;
    const int fd = std::atoi(name);
    unsetenv("HOPMARK_STARTUP_STAMPS");
    struct stat info {};
    // Only a pipe: a number that names some other file of the process is never written to.
    if (fd <= STDERR_FILENO || fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode))
        return;
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    g_fd.store(fd, std::memory_order_relaxed);
}

/// Writes "`step` NANOSECONDS"; safe from any thread (a short write to a pipe is whole).
inline void stamp(const char* step)
{
    const int fd = g_fd.load(std::memory_order_relaxed);
    if (fd < 0)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[96];
    const int length = std::snprintf(line, sizeof line, "%s %lld\n", step,
                                     static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec);
    if (length > 0 && length < int(sizeof line) && write(fd, line, size_t(length)) < 0)
        g_fd.store(-1, std::memory_order_relaxed);
}

} // namespace StartupStamps
