// SPDX-License-Identifier: MIT
#pragma once

#include "summon.h"

#include <QByteArrayList>

#include <map>
#include <string>
#include <vector>

class XScreen;

/// What one start of a program gave; -1 where it was not measured or failed.
struct Run {
    double startMs = -1;                   // exec to the first paint (of the filled list)
    double openMs = -1;                    // second press of a double click to the browser's first clock reading
    double peakMiB = -1;                   // VmHWM just before the program is ended
    std::map<std::string, double> stepsMs; // exec to each step the program stamped (StartupStamps)
};

/// A list refresh inside the running program, beside its floor; medians in ms, -1 where not measured.
struct Refresh {
    double readMs = -1;    // reading and sorting the folder's names
    double bareMs = -1;    // a bare window of the same size unloaded and shown again
    double refreshMs = -1; // the whole refresh, to the repainted window
};

/// Every run of a whole benchmark, by subject.
struct Figures {
    explicit Figures(size_t stores) : hopmark(stores), refresh(stores) {}
    std::vector<Run> bare;
    std::vector<Run> bareAgain;
    std::vector<Run> bareText; // the bare window drawing ten lines of text
    std::vector<std::vector<Run>> hopmark; // by store
    std::vector<double> spawnFloorMs;
    std::vector<Refresh> refresh; // by store
    std::vector<Summon> summons;  // later starts handing over to a running copy
};

/// Starts `argv` with `environment` and a pipe for its start-up stamps, waits for its 169 x 124 window to be painted
/// (with a filled list when `filled`), double-clicks its first row when `click` and waits for `browser` to stamp, reads
/// its peak memory and ends it.
Run measure(XScreen& screen, const QByteArrayList& argv, const QByteArrayList& environment, bool filled, bool click,
            const QByteArray& browser);

/// The floor of opening a link: this small process starts `browser` itself with posix_spawn;
/// milliseconds from the call to the browser's clock reading, or -1.
double spawnFloorMs(const QByteArray& browser);

/// Runs `program` (bench_refresh) with the store's `environment` and reads its two figures.
Refresh measureRefresh(const QByteArray& program, const QByteArrayList& environment);
