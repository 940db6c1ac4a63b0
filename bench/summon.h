// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayList>

#include <vector>

class XScreen;

/// One later start of the program while a copy runs, handing over to it.
struct Summon {
    double exitMs = -1;  // exec of the later start to its exit
    double paintMs = -1; // exec of the later start to the running window's next paint
    double peakMiB = -1; // the later start's peak memory (its rusage's maximum resident set)
};

/// Starts `hopmark` with `environment` and, once its list is painted, starts it `count` times
/// again through `peakrun` (bench_peakrun), each a later start that hands over to the first;
/// then ends the first.
std::vector<Summon> measureSummons(XScreen& screen, const QByteArray& peakrun, const QByteArray& hopmark,
                                   const QByteArrayList& environment, int count);
