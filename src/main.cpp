// SPDX-License-Identifier: MIT
#include "displaycheck.h"
#include "programloader.h"
#include "singlecopy.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    // One copy per user and display. A later start (with no arguments, as a key binding runs
    // it) hands over to the running copy before it loads any of the window system.
    SingleCopy::Start start;
    if (argc <= 1) {
        if (const std::string missing = DisplayCheck::missing(argc, argv); !missing.empty()) {
            std::fprintf(stderr, "%s\n", missing.c_str());
            return 1;
        }
        if (start.handOver())
            return 0;
    }
    return ProgramLoader::runProgram(argc, argv, start);
}
