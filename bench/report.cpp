// SPDX-License-Identifier: MIT
#include "report.h"

#include "measure.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

/// The goals of a store: start-up as a ratio to the bare window that shows ten lines of text
/// (a window that shows text cannot start sooner), and peak memory.
struct StoreGoal {
    // The store size this goal covers; goalOf takes the first entry whose links is at least the
    // store's count.
    int links;
    // The most the median start-up may be, as a multiple of the median start-up of the bare window
    // with text.
    double startRatio;
    // An absolute cap on the median peak; the bare window's peak is printed beside it only for
    // comparison.
    double peakMiB;
};

// Must stay sorted by links, ascending, for goalOf: a store of 500 links takes the 1,000 entry
// (1.05x, 31 MiB), and one above 100,000 falls back to the last entry.
constexpr StoreGoal StoreGoals[] = {
    {0, 1.05, 30}, {10, 1.05, 30}, {1'000, 1.05, 31}, {10'000, 1.05, 33}, {100'000, 1.6, 42}};
// Opening a link, as a ratio to the bare window's own double click.
constexpr double OpenRatioGoal = 1.2;
// The refresh, as a ratio to a bare window's unload and show plus reading and sorting.
constexpr double RefreshRatioGoal = 1.2;
// A later start, as a ratio to the bare window's start, and its peak memory.
constexpr double SummonRatioGoal = 0.15;
// Compared, with a strict less-than, against the largest peak of all summons rather than their
// median.
constexpr double SummonPeakMiBGoal = 5;

/// The start-up's steps in the order they happen, as the programs stamp them (StartupStamps);
/// "screen" is the paint seen from outside.
struct Step {
    // The key in Run::stepsMs, except "screen", which stepMedian takes from Run::startMs.
    const char* name;
    // The heading of the step's row in printSteps.
    const char* label;
};
// The order here is the order of the rows in printSteps.
constexpr Step Steps[] = {
    {"main", "main() runs"},
    {"single copy", "single copy checked"},
    {"application", "QApplication built"},
    {"set-up", "application set up"},
    {"window", "main window built"},
    {"settings", "settings read"},
    {"read", "folder read (2nd thread)"},
    {"sorted", "sorted (2nd thread)"},
    {"list", "list handed over"},
    {"paint", "first paint event"},
    {"screen", "painted on screen (X Damage)"},
    {"tray", "tray icon set up"},
};

/// The median of the measured values (-1 where none was measured).
double median(std::vector<double> values)
{
    // Negative values mark runs that failed or were not measured; dropping them keeps a failure
    // from pulling the median down, e.g. {-1, 12, 10, 14} becomes {12, 10, 14}, whose median is
    // 12.
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }), values.end());
    // No run measured at all: -1, which figure and ratio print as "-".
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // An even count averages the two middle values: {10, 12, 14, 16} gives (12 + 14) / 2 = 13.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// `field` is a pointer to a double member, such as &Run::startMs; every item's value is gathered,
// -1s included, and the other overload drops them.
template <typename Item, typename Field> double median(const std::vector<Item>& items, Field field)
{
    std::vector<double> values;
    for (const Item& item : items)
        values.push_back(item.*field);
    return median(values);
}

std::string figure(double value, const char* unit)
{
    // -1 (not measured) prints as "-"; otherwise one decimal and the unit, e.g. 12.34 with "ms"
    // gives "12.3 ms".
    if (value < 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, unit);
    return text;
}

std::string ratio(double value, double bare)
{
    // An unmeasured value or a bare figure of zero or less prints "-", so there is never a
    // division by zero; 21.0 over 20.0 gives "1.05x".
    if (value < 0 || bare <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", value / bare);
    return text;
}

void row(const char* what, const std::string& links, const std::string& value, const std::string& bare,
         const std::string& ratioText, const std::string& goal, const char* holds)
{
    // Fixed widths line the rows up under the heading row printReport prints first; a longer text
    // widens its cell and shifts the rest of that row.
    std::printf("%-34s %8s %11s %11s %7s %10s  %s\n", what, links.c_str(), value.c_str(), bare.c_str(),
                ratioText.c_str(), goal.c_str(), holds);
}

const char* holds(bool measured, bool kept)
{
    // Measurement is tested first, so a missing figure never shows as a failed goal.
    return !measured ? "not measured" : kept ? "yes" : "NO";
}

/// With a thousands separator, up to 999,999.
std::string count(int links)
{
    char text[16];
    // One separator only: 1000 gives "1,000", 100000 gives "100,000"; the %03d keeps inner zeros,
    // so 10005 gives "10,005".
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
    // Stores larger than every entry are held to the last, loosest goal.
    return found != std::end(StoreGoals) ? *found : StoreGoals[std::size(StoreGoals) - 1];
}

/// Start-up to the painted list of `runs` with `links`, beside the bare window with text, and
/// its goal.
void startRow(const char* what, int links, const std::vector<Run>& runs, double textStart)
{
    // Median of this store's runs, beside the median of the bare window with text; the goal holds
    // only when both were measured.
    const double start = median(runs, &Run::startMs);
    // For 10,000 links the ratio is 1.05: with textStart 40 ms, the row holds when start is at
    // most 42 ms.
    const double most = goalOf(links).startRatio;
    char goal[16];
    std::snprintf(goal, sizeof goal, "<= %.2fx", most);
    row(what, count(links), figure(start, "ms"), figure(textStart, "ms"), ratio(start, textStart), goal,
        holds(start > 0 && textStart > 0, start <= most * textStart));
}

/// Peak memory of `runs` with `links`, beside the bare window's, and its goal.
void peakRow(const char* what, int links, const std::vector<Run>& runs, double barePeak)
{
    const double peak = median(runs, &Run::peakMiB);
    // Unlike start-up, peak memory is held to an absolute cap; the ratio column is for information
    // only.
    const double most = goalOf(links).peakMiB;
    char goal[16];
    std::snprintf(goal, sizeof goal, "<= %.0f MiB", most);
    row(what, count(links), figure(peak, "MiB"), figure(barePeak, "MiB"), ratio(peak, barePeak), goal,
        holds(peak > 0, peak <= most));
}

void printSummons(const std::vector<Summon>& summons, double bareStart, double barePeak)
{
    const double exit = median(summons, &Summon::exitMs);
    const double paint = median(summons, &Summon::paintMs);
    const double peak = median(summons, &Summon::peakMiB);
    // The largest peak of all summons; failed summons carry -1 and never raise it, so it stays 0
    // when none succeeded, while the measured test below goes by the median.
    double most = 0;
    for (const Summon& summon : summons)
        most = std::max(most, summon.peakMiB);
    char goal[16];
    std::snprintf(goal, sizeof goal, "<= %.2fx", SummonRatioGoal);
    // The links column is fixed at "10", the size of the store the summons run with, as the
    // report's closing text says; the exit goal is a fraction of the bare window's full start-up.
    row("summon: exec->later start exits", "10", figure(exit, "ms"), figure(bareStart, "ms"), ratio(exit, bareStart),
        goal, holds(exit > 0 && bareStart > 0, exit <= SummonRatioGoal * bareStart));
    // The repaint row has no goal and so no verdict.
    row("summon: exec->window repainted", "10", figure(paint, "ms"), figure(bareStart, "ms"), ratio(paint, bareStart),
        "", "");
    // The goal buffer is reused for the memory goal.
    std::snprintf(goal, sizeof goal, "< %.0f MiB", SummonPeakMiBGoal);
    row("summon: later start's peak (max)", "10", figure(most, "MiB"), figure(barePeak, "MiB"), ratio(most, barePeak),
        goal, holds(peak > 0, most < SummonPeakMiBGoal));
}

double stepMedian(const std::vector<Run>& runs, const char* step)
{
    std::vector<double> values;
    for (const Run& run : runs) {
        // "screen" is never stamped by the program: it is the paint seen from outside, the run's
        // startMs.
        if (std::string(step) == "screen") {
            values.push_back(run.startMs);
            continue;
        }
        // Runs that did not stamp this step are skipped; if none did, the median is -1 and the
        // cell shows "-".
        const auto found = run.stepsMs.find(step);
        if (found != run.stepsMs.end())
            values.push_back(found->second);
    }
    return median(values);
}

/// Where the start-up's time goes: each step's median time after exec, for the bare window
/// (twice: the second column is the noise), the bare window with text, and the program at
/// every size of store.
void printSteps(const Figures& figures, const std::vector<int>& counts)
{
    std::printf("\nStart-up by step: ms from exec (medians; one clock, CLOCK_MONOTONIC)\n\n");
    std::printf("%-30s %8s %8s %8s", "step", "bare", "bare 2", "text");
    // One column per store, in the order of counts and so of Figures::hopmark.
    for (const int links : counts)
        std::printf(" %8s", count(links).c_str());
    std::printf("\n");
    for (const Step& step : Steps) {
        // Prints one right-aligned cell for this step and one subject: the step's median, or "-"
        // when unmeasured.
        const auto cell = [&](const std::vector<Run>& runs) {
            const double value = stepMedian(runs, step.name);
            if (value < 0)
                std::printf(" %8s", "-");
            else
                std::printf(" %8.1f", value);
        };
        std::printf("%-30s", step.label);
        cell(figures.bare);
        cell(figures.bareAgain);
        cell(figures.bareText);
        // hopmark is indexed by position in counts, so it needs an entry for every count.
        for (size_t i = 0; i < counts.size(); ++i)
            cell(figures.hopmark[i]);
        std::printf("\n");
    }
}

} // namespace

void printReport(const Figures& figures, const std::vector<int>& counts, int rounds)
{
    // The bare window's start, peak and double click are the references for the rows below;
    // bareAgain is a second set of runs of the same window.
    const double bareStart = median(figures.bare, &Run::startMs);
    const double bareAgain = median(figures.bareAgain, &Run::startMs);
    const double barePeak = median(figures.bare, &Run::peakMiB);
    const double bareOpen = median(figures.bare, &Run::openMs);
    std::printf("\nMedians of %d rounds after a warm-up; ratios are to the bare window of the same build.\n\n", rounds);
    row("figure", "links", "hopmark", "bare", "ratio", "goal", "holds");
    // Two measurements of the same bare window: their ratio shows how far two runs of one program
    // differ, the noise against which every other ratio must be read.
    row("noise: bare/bare, exec->paint", "", figure(bareAgain, "ms"), figure(bareStart, "ms"),
        ratio(bareAgain, bareStart), "", "");
    const double textStart = median(figures.bareText, &Run::startMs);
    row("floor: bare window with text", "", figure(textStart, "ms"), figure(bareStart, "ms"),
        ratio(textStart, bareStart), "", "");
    // Start-up is measured against the bare window with text, not the plain bare window, as the
    // least any window showing text can take.
    for (size_t i = 0; i < counts.size(); ++i)
        startRow("start-up; 'bare': bare with text", counts[i], figures.hopmark[i], textStart);
    for (size_t i = 0; i < counts.size(); ++i)
        peakRow("peak memory (VmHWM)", counts[i], figures.hopmark[i], barePeak);
    for (size_t i = 0; i < counts.size(); ++i) {
        // An empty store has no first row to double-click, so it has no open figure.
        if (counts[i] == 0)
            continue;
        const double open = median(figures.hopmark[i], &Run::openMs);
        char goal[16];
        std::snprintf(goal, sizeof goal, "<= %.2fx", OpenRatioGoal);
        row("open: 2nd click->browser runs", count(counts[i]), figure(open, "ms"), figure(bareOpen, "ms"),
            ratio(open, bareOpen), goal, holds(open > 0 && bareOpen > 0, open <= OpenRatioGoal * bareOpen));
    }
    for (size_t i = 0; i < counts.size(); ++i) {
        const Refresh& refresh = figures.refresh[i];
        // Skips stores whose refresh was never run, where both figures are still -1.
        if (refresh.refreshMs < 0 && refresh.readMs < 0)
            continue;
        char goal[16];
        std::snprintf(goal, sizeof goal, "<= %.2fx", RefreshRatioGoal);
        // All three figures must be positive; the floor is read plus bare cycle, e.g. read 3 ms
        // and bare 12 ms give a 15 ms floor, and the goal holds for a refresh of at most 18 ms.
        const bool measured = refresh.refreshMs > 0 && refresh.readMs > 0 && refresh.bareMs > 0;
        const double floor = measured ? refresh.readMs + refresh.bareMs : -1;
        row("refresh; 'bare': bare cycle+read", count(counts[i]), figure(refresh.refreshMs, "ms"), figure(floor, "ms"),
            ratio(refresh.refreshMs, floor), goal, holds(measured, refresh.refreshMs <= RefreshRatioGoal * floor));
        // Splits the floor into its two parts, with no goal of its own.
        row("  of it: read+sort / bare cycle", count(counts[i]), figure(refresh.readMs, "ms"),
            figure(refresh.bareMs, "ms"), "", "", "");
    }
    printSummons(figures.summons, bareStart, barePeak);
    // Launching the browser from this small process alone, with no window: the least opening a
    // link can cost.
    row("floor: posix_spawn->browser runs", "", figure(median(figures.spawnFloorMs), "ms"), "", "", "", "");
    std::printf("\nThe bare window's own double click starts the browser with posix_spawn: its figure is the floor\n"
                "of opening a link from a window. The refresh is timed inside the program (bench_refresh), beside\n"
                "a bare window of the same size unloaded and shown again plus reading and sorting the folder's\n"
                "names alone. A summon is a later start while a copy runs, with 10 links: it hands over to the\n"
                "running copy and exits, and the running window comes forward. The bare window with text draws\n"
                "ten lines in the application's font and nothing else: the least any window showing titles does,\n"
                "and the yardstick of the start-up rows. Every start reads and sorts the folder afresh.\n");
    // The step table follows the summary.
    printSteps(figures, counts);
}
