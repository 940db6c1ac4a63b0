// SPDX-License-Identifier: MIT
// Hopmark side by side with a bare Qt window of the same build, measured from outside:
// exec to the first paint of the filled list (X Damage), a synthetic double click to the
// fake browser's first clock reading, and peak memory from /proc. Prints one table; a
// benchmark, not a test: it never fails on a time.
//
// A later start while a copy runs (the summon of a key binding) is timed from its exec to its
// exit and to the running window's next paint, with its peak memory.
//
// A list refresh is timed inside a running main window instead (bench_refresh), beside reading
// and sorting the folder's names alone.
//
// hopbench HOPMARK HOPMARK_SETUP BARE_WINDOW BENCH_REFRESH FAKE_BROWSER PEAKRUN [ROUNDS]
// (DISPLAY: a private X server)
#include "measure.h"
#include "report.h"
#include "stores.h"
#include "xscreen.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include <sys/prctl.h>

namespace {

constexpr int LinkCounts[] = {0, 10, 1'000, 10'000, 100'000};

struct Programs {
    QByteArray hopmark, setup, bare, refresh, browser, peakrun;
};

/// One round: every subject once, the bare window twice (its second run shows the noise) and
/// once drawing text, spread so that a slow spell of the machine is shared out.
void round(XScreen& screen, const Programs& programs, const std::vector<std::unique_ptr<Store>>& stores,
           Figures& figures)
{
    const QByteArrayList& plain = stores.front()->environment();
    figures.bare.push_back(measure(screen, {programs.bare, programs.browser}, plain, false, true, programs.browser));
    for (size_t i = 0; i < stores.size(); ++i) {
        const Store& store = *stores[i];
        figures.hopmark[i].push_back(measure(screen, {programs.hopmark}, store.environment(), store.links() > 0,
                                             store.links() > 0, programs.browser));
        if (i == 2)
            figures.bareAgain.push_back(measure(screen, {programs.bare}, plain, false, false, programs.browser));
        if (i == 3)
            figures.bareText.push_back(measure(screen, {programs.bare, "--text"}, plain, false, false, programs.browser));
    }
    figures.spawnFloorMs.push_back(spawnFloorMs(programs.browser));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 7) {
        std::fprintf(stderr,
                     "usage: %s HOPMARK HOPMARK_SETUP BARE_WINDOW BENCH_REFRESH FAKE_BROWSER PEAKRUN [ROUNDS]\n",
                     argv[0]);
        return 2;
    }
    const auto path = [&](int i) {
        return QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath().toLocal8Bit();
    };
    const Programs programs{path(1), path(2), path(3), path(4), path(5), path(6)};
    const int rounds = argc > 7 ? std::max(1, atoi(argv[7])) : 7;
    // Browsers whose starter was ended come to us, to be waited for.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    try {
        XScreen screen;
        screen.setTrace(qEnvironmentVariableIsSet("HOPBENCH_TRACE"));
        std::vector<std::unique_ptr<Store>> stores;
        for (const int links : LinkCounts) {
            std::fprintf(stderr, "making a store of %d links\n", links);
            stores.push_back(std::make_unique<Store>(links, QString::fromLocal8Bit(programs.setup),
                                                     QString::fromLocal8Bit(programs.browser)));
        }
        Figures warmUp(stores.size());
        round(screen, programs, stores, warmUp);
        Figures figures(stores.size());
        for (int i = 0; i < rounds; ++i) {
            std::fprintf(stderr, "round %d of %d\n", i + 1, rounds);
            round(screen, programs, stores, figures);
        }
        std::fprintf(stderr, "summoning a running copy\n");
        figures.summons =
            measureSummons(screen, programs.peakrun, programs.hopmark, stores[1]->environment(), 3 * rounds);
        for (size_t i = 0; i < stores.size(); ++i) {
            if (stores[i]->links() < 10'000)
                continue;
            std::fprintf(stderr, "timing the list refresh with %d links\n", stores[i]->links());
            figures.refresh[i] = measureRefresh(programs.refresh, stores[i]->environment());
        }
        std::vector<int> counts(std::begin(LinkCounts), std::end(LinkCounts));
        printReport(figures, counts, rounds);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "hopbench: %s\n", error.what());
        return 1;
    }
    return 0;
}
