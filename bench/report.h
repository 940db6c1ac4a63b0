// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

struct Figures;

/// Prints the table: each figure's median, the bare window's, their ratio, the goal and
/// whether it holds; `counts` are the stores' link counts, in the order of Figures::hopmark.
void printReport(const Figures& figures, const std::vector<int>& counts, int rounds);
