// SPDX-License-Identifier: MIT
// A stand-in browser for the benchmark: the first thing it does is read CLOCK_MONOTONIC, then
// it writes that time, in nanoseconds, to "<its own path>.stamp" (whole, then renamed) and
// ends. It uses nothing but the C library and is linked statically where possible, so that
// little runs before the clock is read.
#include <cstdio>
#include <ctime>

#include <unistd.h>

int main(int argc, char*[])
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 16);
    if (length <= 0)
        return 1;
    self[length] = '\0';
    char part[4096 + 32];
    char stamp[4096 + 32];
    std::snprintf(part, sizeof part, "%s.part", self);
    std::snprintf(stamp, sizeof stamp, "%s.stamp", self);
    std::FILE* out = std::fopen(part, "w");
    if (!out)
        return 1;
    // The argument count goes along: the URL must arrive as the one argument.
    std::fprintf(out, "%lld %d\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, argc - 1);
    std::fclose(out);
    return std::rename(part, stamp) == 0 ? 0 : 1;
}
