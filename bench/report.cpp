// SPDX-License-Identifier: MIT
#include "report.h"

#include "measure.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

/// The goals of a store: start-up as a ratio to the bare window, and peak memory.
struct StoreGoal {
    int links;
    double startRatio;
    double peakMiB;
};

// A store of ten links is held to the empty store's goals.
constexpr StoreGoal StoreGoals[] = {
    {0, 1.2, 30}, {10, 1.2, 30}, {1'000, 1.2, 31}, {10'000, 1.35, 33}, {100'000, 2.8, 42}};
constexpr double OpenMsGoal = 3;
constexpr double SummonRatioGoal = 0.15;
constexpr double SummonPeakMiBGoal = 5;
constexpr double RefreshRatioGoal = 1.5;

/// The median of the measured values (-1 where none was measured).
double median(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }), values.end());
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template <typename Item, typename Field> double median(const std::vector<Item>& items, Field field)
{
    std::vector<double> values;
    for (const Item& item : items)
        values.push_back(item.*field);
    return median(values);
}

std::string figure(double value, const char* unit)
{
    if (value < 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, unit);
    return text;
}

std::string ratio(double value, double bare)
{
    if (value < 0 || bare <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", value / bare);
    return text;
}

void row(const char* what, const std::string& links, const std::string& value, const std::string& bare,
         const std::string& ratioText, const std::string& goal, const char* holds)
{
    std::printf("%-34s %8s %11s %11s %7s %10s  %s\n", what, links.c_str(), value.c_str(), bare.c_str(),
                ratioText.c_str(), goal.c_str(), holds);
}

const char* holds(bool measured, bool kept)
{
    return !measured ? "not measured" : kept ? "yes" : "NO";
}

/// With a thousands separator, up to 999,999.
std::string count(int links)
{
    char text[16];
    if (links < 1000)
        std::snprintf(text, sizeof text, "%d", links);
    else
        std::snprintf(text, sizeof text, "%d,%03d", links / 1000, links % 1000);
    return text;
}

const StoreGoal& goalOf(int links)
{
    const auto* found = std::find_if(std::begin(StoreGoals), std::end(StoreGoals),
                                     [links](const StoreGoal& goal) { return goal.links >= links; });
    return found != std::end(StoreGoals) ? *found : StoreGoals[std::size(StoreGoals) - 1];
}

void printSummons(const std::vector<Summon>& summons, double bareStart, double barePeak)
{
    const double exit = median(summons, &Summon::exitMs);
    const double paint = median(summons, &Summon::paintMs);
    const double peak = median(summons, &Summon::peakMiB);
    double most = 0;
    for (const Summon& summon : summons)
        most = std::max(most, summon.peakMiB);
    char goal[16];
    std::snprintf(goal, sizeof goal, "<= %.2fx", SummonRatioGoal);
    row("summon: exec->later start exits", "10", figure(exit, "ms"), figure(bareStart, "ms"), ratio(exit, bareStart),
        goal, holds(exit > 0 && bareStart > 0, exit <= SummonRatioGoal * bareStart));
    row("summon: exec->window repainted", "10", figure(paint, "ms"), figure(bareStart, "ms"), ratio(paint, bareStart),
        "", "");
    std::snprintf(goal, sizeof goal, "< %.0f MiB", SummonPeakMiBGoal);
    row("summon: later start's peak (max)", "10", figure(most, "MiB"), figure(barePeak, "MiB"), ratio(most, barePeak),
        goal, holds(peak > 0, most < SummonPeakMiBGoal));
}

} // namespace

void printReport(const Figures& figures, const std::vector<int>& counts, int rounds)
{
    const double bareStart = median(figures.bare, &Run::startMs);
    const double bareAgain = median(figures.bareAgain, &Run::startMs);
    const double barePeak = median(figures.bare, &Run::peakMiB);
    const double bareOpen = median(figures.bare, &Run::openMs);
    std::printf("\nMedians of %d rounds after a warm-up; ratios are to the bare window of the same build.\n\n", rounds);
    row("figure", "links", "hopmark", "bare", "ratio", "goal", "holds");
    row("noise: bare/bare, exec->paint", "", figure(bareAgain, "ms"), figure(bareStart, "ms"),
        ratio(bareAgain, bareStart), "", "");
    for (size_t i = 0; i < counts.size(); ++i) {
        const double start = median(figures.hopmark[i], &Run::startMs);
        char goal[16];
        const double most = goalOf(counts[i]).startRatio;
        std::snprintf(goal, sizeof goal, "<= %.2fx", most);
        row("start-up: exec->painted list", count(counts[i]), figure(start, "ms"), figure(bareStart, "ms"),
            ratio(start, bareStart), goal, holds(start > 0 && bareStart > 0, start <= most * bareStart));
    }
    for (size_t i = 0; i < counts.size(); ++i) {
        const double peak = median(figures.hopmark[i], &Run::peakMiB);
        char goal[16];
        const double most = goalOf(counts[i]).peakMiB;
        std::snprintf(goal, sizeof goal, "<= %.0f MiB", most);
        row("peak memory (VmHWM)", count(counts[i]), figure(peak, "MiB"), figure(barePeak, "MiB"),
            ratio(peak, barePeak), goal, holds(peak > 0, peak <= most));
    }
    for (size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] == 0)
            continue;
        const double open = median(figures.hopmark[i], &Run::openMs);
        char goal[16];
        std::snprintf(goal, sizeof goal, "<= %.0f ms", OpenMsGoal);
        row("open: 2nd click->browser runs", count(counts[i]), figure(open, "ms"), figure(bareOpen, "ms"),
            ratio(open, bareOpen), goal, holds(open > 0, open <= OpenMsGoal));
    }
    for (size_t i = 0; i < counts.size(); ++i) {
        const Refresh& refresh = figures.refresh[i];
        if (refresh.refreshMs < 0 && refresh.readMs < 0)
            continue;
        char goal[16];
        std::snprintf(goal, sizeof goal, "<= %.2fx", RefreshRatioGoal);
        row("refresh, inside; 'bare': read+sort", count(counts[i]), figure(refresh.refreshMs, "ms"),
            figure(refresh.readMs, "ms"), ratio(refresh.refreshMs, refresh.readMs), goal,
            holds(refresh.refreshMs > 0 && refresh.readMs > 0, refresh.refreshMs <= RefreshRatioGoal * refresh.readMs));
    }
    printSummons(figures.summons, bareStart, barePeak);
    row("floor: posix_spawn->browser runs", "", figure(median(figures.spawnFloorMs), "ms"), "", "", "", "");
    std::printf("\nThe bare window's own double click starts the browser with posix_spawn: its figure is the floor\n"
                "of opening a link from a window. The refresh is timed inside the program (bench_refresh), beside\n"
                "reading and sorting the folder's names alone. A summon is a later start while a copy runs, with 10\n"
                "links: it hands over to the running copy and exits, and the running window comes forward.\n");
}
