// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

namespace SingleCopy {
class Start;
}

/// The program proper (the windows, on Qt) lives in a module of its own, loaded only when
/// this start goes on: a later start that hands over never loads the window system's
/// libraries, whose loading alone takes several times the memory of the whole hand-over.
namespace ProgramLoader {

/// Reads the command line with the module's parser, before anything else: the status to end
/// with (--help, --version, a wrong argument, or 1 with the reason on standard error when the
/// module cannot be loaded), or nothing when the program is to start.
std::optional<int> checkCommandLine(int argc, char* argv[]);

/// Loads the program's module and runs it with this start, which has asked for a running copy
/// and found none; its exit status, or 1 with the reason on standard error when the module
/// cannot be loaded.
int runProgram(int argc, char* argv[], SingleCopy::Start& start);

} // namespace ProgramLoader

/// The module's entries. The command line's check: the status to end with, or -1 to go on.
extern "C" int hopmark_check_command_line(int argc, char* argv[]);
/// The program from its command line on; `start` holds the lock of the single-copy check
/// until the program listens itself.
extern "C" int hopmark_run_program(int argc, char* argv[], SingleCopy::Start* start);
