// SPDX-License-Identifier: MIT
// Runs a program and prints, on one line: the CLOCK_MONOTONIC times in ns just before it was
// started and just after it ended, its peak resident memory in KiB, and its exit status.
//
// The kernel counts a process's peak memory across exec, from the memory of the process that
// started it: started straight from the benchmark's driver, a small program would be charged
// with the driver's memory. This starter is small and linked statically where possible, so
// that what is charged is the program's own.
#include <cstdio>
#include <ctime>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        return 2;
    const long long started = nowNs();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return 1;
    const long long ended = nowNs();
    std::printf("%lld %lld %ld %d\n", started, ended, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
