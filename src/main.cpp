// SPDX-License-Identifier: MIT
#include "displaycheck.h"
#include "programloader.h"
#include "singlecopy.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    // Options are read first, by the program's module: --help and --version answer without a
    // display and never reach a running copy. A start without any (as a key binding runs it)
    // loads nothing of the window system before it has handed over.
    if (argc > 1)
        if (const auto status = ProgramLoader::checkCommandLine(argc, argv))
            return *status;
    if (const std::string missing = DisplayCheck::missing(argc, argv); !missing.empty()) {
        std::fprintf(stderr, "%s\n", missing.c_str());
        return 1;
    }
    // One copy per user and display: a later start hands over to the running copy.
    SingleCopy::Start start;
    if (start.handOver())
        return 0;
    return ProgramLoader::runProgram(argc, argv, start);
}
