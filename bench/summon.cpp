// SPDX-License-Identifier: MIT
#include "summon.h"

#include "benchsupport.h"
#include "xscreen.h"

#include <cstdio>

#include <QtGlobal>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {


double ms(int64_t from, int64_t to)
{
    // A missing timestamp (zero) gives -1; 1,000,000,000 ns to 1,004,500,000 ns gives 4.5 ms.
    return from > 0 && to > 0 ? double(to - from) / 1e6 : -1;
}

Summon summonOnce(XScreen& screen, const QByteArray& peakrun, const QByteArray& hopmark, std::vector<char*>& env)
{
    Summon summon;
    // Earlier paints are taken off the books, so that the next one is the summoned window's.
    screen.idle(200);
    // peakrun writes its one line of figures to this pipe.
    int output[2];
    if (pipe(output) != 0)
        return summon;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes to the write end, and the child does not keep the read end.
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    char* argv[] = {const_cast<char*>(peakrun.constData()), const_cast<char*>(hopmark.constData()), nullptr};
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, env.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // Closing this process's write end lets read return at end-of-file if peakrun exits without
    // writing.
    close(output[1]);
    char line[128] = {};
    // One read is taken for the whole line; sizeof line - 1 keeps the zero that ends it for
    // sscanf.
    const ssize_t got = spawned ? read(output[0], line, sizeof line - 1) : -1;
    close(output[0]);
    if (spawned)
        waitpid(pid, nullptr, 0);
    long long started = 0, ended = 0;
    long peakKiB = 0;
    int status = -1;
    // A failed spawn, an unreadable line or a nonzero exit status from the later start leaves
    // every figure at -1.
    if (got <= 0 || std::sscanf(line, "%lld %lld %ld %d", &started, &ended, &peakKiB, &status) != 4 || status != 0) {
        std::fprintf(stderr, "the later start failed\n");
        return summon;
    }
    // peakrun reads CLOCK_MONOTONIC before the fork and after the wait, so this is the later
    // start's whole life.
    summon.exitMs = ms(started, ended);
    summon.peakMiB = double(peakKiB) / 1024;
    // Timed from the same start, on the same clock as XScreen; a repaint not seen within 5 s
    // returns 0, which ms turns into -1.
    summon.paintMs = ms(started, screen.waitForRepaint(5'000));
    if (qEnvironmentVariableIsSet("HOPBENCH_TRACE"))
        std::fprintf(stderr, "  summon: exit %.2f ms, paint %.2f ms, peak %.2f MiB\n", summon.exitMs, summon.paintMs,
                     summon.peakMiB);
    return summon;
}

} // namespace

std::vector<Summon> measureSummons(XScreen& screen, const QByteArray& peakrun, const QByteArray& hopmark,
                                   const QByteArrayList& environment, int count)
{
    std::vector<Summon> summons;
    std::vector<char*> env = pointers(environment);
    // Earlier windows are dropped, so the target found below is this copy's window.
    screen.forget();
    char* argv[] = {const_cast<char*>(hopmark.constData()), nullptr};
    pid_t first = 0;
    if (posix_spawn(&first, argv[0], nullptr, nullptr, argv, env.data()) != 0)
        return summons;
    // Up to 20 s for the first copy's filled list; without it no summon is made, and the first
    // copy is still ended below.
    if (screen.waitForPaint(WindowWidth, WindowHeight, true, 20'000) > 0) {
        // Settled, as a copy that has run for a while is.
        screen.idle(500);
        for (int i = 0; i < count; ++i)
            summons.push_back(summonOnce(screen, peakrun, hopmark, env));
    }
    // The first copy is ended and reaped whether or not the summons ran.
    kill(first, SIGTERM);
    waitpid(first, nullptr, 0);
    return summons;
}
