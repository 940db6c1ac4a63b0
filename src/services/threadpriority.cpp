// SPDX-License-Identifier: MIT
#include "threadpriority.h"

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

void ThreadPriority::giveWay()
{
    // Linux gives each thread a nice value of its own. Ten steps weigh about a tenth of the
    // main thread's share; raised from where the user started the program, never lowered.
    const id_t thread = id_t(gettid());
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        setpriority(PRIO_PROCESS, thread, std::min(now + 10, 19));
}
