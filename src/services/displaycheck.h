// SPDX-License-Identifier: MIT
#pragma once

#include <string>

/// Whether the program has a display to open, known from its environment and command line
/// alone: Qt ends a program that finds none with an abort, and this runs before Qt starts.
namespace DisplayCheck {

/// The line to print (without its line end) when the window system would find no display;
/// empty when one is named, or the chosen platform needs none (offscreen, for instance).
std::string missing(int argc, char* argv[]);

} // namespace DisplayCheck
