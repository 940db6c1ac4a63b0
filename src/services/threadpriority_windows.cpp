// SPDX-License-Identifier: MIT
#include "threadpriority.h"

#include <windows.h>

// Below normal within the process's priority class; a refusal leaves it unchanged.
void ThreadPriority::giveWay()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}
