// SPDX-License-Identifier: MIT
// Prints how long listing the link folder takes, and how much memory it needs at its peak,
// with 10,000 and 100,000 links. Not a test: it only prints figures.
#include "benchsupport.h"
#include "error.h"
#include "links.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

/// How far the resident size rises above where it was while the folder is listed, in KiB.
/// Listed in a child process: its peak starts at the resident size it inherits.
long peakGrowthKiB(const QString& folder)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const long before = statusKiB("VmRSS");
        long growth = -1;
        // An error must end the child here: thrown on, the child would unwind through main and report as the parent.
        try {
            const QStringList names = Links::listLinks(folder);
            // The kernel updates the high-water mark lazily: the list still held counts too.
            const long peak = std::max(statusKiB("VmHWM"), statusKiB("VmRSS"));
            if (before >= 0 && peak >= 0 && !names.isEmpty())
                growth = peak - before;
        } catch (const Error&) {
            growth = -1;
        }
        [[maybe_unused]] const auto written = write(pipeEnds[1], &growth, sizeof growth);
        _exit(0);
    }
    close(pipeEnds[1]);
    long growth = -1;
    if (child < 0 || read(pipeEnds[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    close(pipeEnds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return growth;
}

void measure(QTextStream& out, int count)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    const QString folder = dir.path() + QLatin1Char('/');
    if (!makeLinks(folder, count))
        qFatal("cannot write %d links into %s", count, qPrintable(folder));
    // First, while this process has never listed so many names: memory freed by an earlier
    // listing would be reused and hide the growth.
    const long peakGrowth = peakGrowthKiB(folder);
    Links::listLinks(folder); // warm the directory cache, as a second start would find it

    constexpr int runs = 5;
    std::vector<double> times;
    qsizetype listed = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QStringList names = Links::listLinks(folder);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        listed = names.size();
    }
    std::sort(times.begin(), times.end());
    out << QStringLiteral("%1 links: listLinks best %2 ms, median %3 ms, worst %4 ms (%5 runs, %6 names)")
               .arg(count)
               .arg(times.front(), 0, 'f', 1)
               .arg(times[runs / 2], 0, 'f', 1)
               .arg(times.back(), 0, 'f', 1)
               .arg(runs)
               .arg(listed)
        << Qt::endl;
    if (peakGrowth >= 0)
        out << QStringLiteral("%1 links: peak memory growth %2 KiB").arg(count).arg(peakGrowth) << Qt::endl;
    else
        out << QStringLiteral("%1 links: peak memory growth not measurable here").arg(count) << Qt::endl;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    try {
        for (const int count : {10'000, 100'000})
            measure(out, count);
    } catch (const Error& error) {
        out << "bench_links: " << error.description() << Qt::endl;
        return 1;
    }
    return 0;
}
