// SPDX-License-Identifier: MIT
#pragma once

#include <QList>

#include <csignal>
#include <cstddef>
#include <functional>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

/// A crash at a chosen step: runs `body` in a child process that the kernel kills (SIGSYS,
/// through a seccomp filter) at its first call of any of `calls` (system call numbers such
/// as SYS_renameat2), before that call does anything. So a test sees the files exactly as a
/// power cut or a kill -9 at that step would leave them. Returns whether the child was
/// killed there; false too when it ended without making such a call.
inline bool killedAt(const QList<long>& calls, const std::function<void()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        QList<sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
        for (const long call : calls) {
            filter.append(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __u32(call), 0, 1));
            filter.append(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
        }
        filter.append(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(100);
        try {
            body();
        } catch (...) {
            ::_exit(101);
        }
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS;
}

/// The system calls that rename a file, whichever the C library uses.
inline QList<long> renameCalls()
{
    QList<long> calls{SYS_renameat, SYS_renameat2};
#ifdef SYS_rename
    calls.append(SYS_rename);
#endif
    return calls;
}

/// The system calls that make a hard link.
inline QList<long> linkCalls()
{
    QList<long> calls{SYS_linkat};
#ifdef SYS_link
    calls.append(SYS_link);
#endif
    return calls;
}
