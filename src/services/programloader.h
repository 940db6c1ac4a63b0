// SPDX-License-Identifier: MIT
#pragma once

namespace SingleCopy {
class Start;
}

/// The program proper (the windows, on Qt) lives in a module of its own, loaded only when
/// this start goes on: a later start that hands over never loads the window system's
/// libraries, whose loading alone takes several times the memory of the whole hand-over.
namespace ProgramLoader {

/// Loads the program's module and runs it with this start; its exit status, or 1 with the
/// reason on standard error when the module cannot be loaded.
int runProgram(int argc, char* argv[], SingleCopy::Start& start);

} // namespace ProgramLoader

/// The module's entry: the program from its command line on; `start` tells whether this start
/// has asked for a running copy already (and holds its lock when none answered).
extern "C" int hopmark_run_program(int argc, char* argv[], SingleCopy::Start* start);
