// SPDX-License-Identifier: MIT
#include "programloader.h"

#include <cstdio>
#include <string>

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace {

/// The folder of this program's own file.
std::string ownFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string file(path, size_t(length));
    return file.substr(0, file.rfind('/'));
}

/// The module's entry `name`, or nullptr after saying on standard error why there is none.
/// The module stays loaded for the rest of the process; a second look finds it loaded.
void* moduleEntry(const char* name)
{
    // Beside the program in a build folder, else where it is installed, found from the
    // program's own place so that any installation prefix works.
    const std::string folder = ownFolder();
    const std::string places[] = {folder + "/" HOPMARK_MODULE,
                                  folder + "/" HOPMARK_MODULE_FROM_BINDIR "/" HOPMARK_MODULE};
    std::string problem = HOPMARK_MODULE " is not beside the program nor where it is installed";
    for (const std::string& place : places) {
        if (folder.empty() || ::access(place.c_str(), F_OK) != 0)
            continue;
        void* module = ::dlopen(place.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (void* entry = module ? ::dlsym(module, name) : nullptr)
            return entry;
        const char* why = ::dlerror();
        problem = why ? why : place + ": no entry";
        break;
    }
    std::fprintf(stderr, "hopmark: cannot load the program: %s\n", problem.c_str());
    return nullptr;
}

} // namespace

std::optional<int> ProgramLoader::checkCommandLine(int argc, char* argv[])
{
    const auto check =
        reinterpret_cast<decltype(&hopmark_check_command_line)>(moduleEntry("hopmark_check_command_line"));
    if (!check)
        return 1;
    const int status = check(argc, argv);
    return status < 0 ? std::nullopt : std::optional<int>(status);
}

int ProgramLoader::runProgram(int argc, char* argv[], SingleCopy::Start& start)
{
    const auto run = reinterpret_cast<decltype(&hopmark_run_program)>(moduleEntry("hopmark_run_program"));
    return run ? run(argc, argv, &start) : 1;
}
