#!/usr/bin/env bash
# Builds Hopmark in Release (in build-bench) and measures it side by side with a bare Qt window
# of the same build, in one private Xvfb: start-up to the painted list with 0, 10, 1,000, 10,000
# and 100,000 links (with a step-by-step breakdown), opening a link by a double click, peak
# memory, the list refresh, and a later start summoning the running copy (to its exit, to the
# window's next paint, its peak memory), and finding links by words (a key press to the list
# painted with the finds, with 1,000, 10,000 and 100,000 links). Prints the tables.
# Optional argument: the number of rounds (7), or --filter to time finding links alone.
set -euo pipefail
cd "$(dirname "$0")/.."
filteronly=false
if [ "${1:-}" = --filter ]; then
    filteronly=true
    shift
fi
scripts/deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
if $filteronly; then
    cmake --build build-bench --target bench_filter
else
    cmake --build build-bench --target hopmark hopmark-setup bench_bare bench_refresh bench_browser bench_peakrun \
        hopbench bench_filter
fi

# A server of our own; -noreset, or every start after the first meets a freshly reset server.
displayfile=$(mktemp)
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$displayfile" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$displayfile"' EXIT
for _ in $(seq 100); do
    [ -s "$displayfile" ] && break
    sleep 0.05
done
[ -s "$displayfile" ] || { echo "Xvfb did not start" >&2; exit 1; }

# The titles are ordered by a language's collation (English), as most users' lists are.
# The browser stamps next to itself: a copy in a folder of its own. The programs get a runtime
# folder of their own, as in a desktop session.
browserdir=$(mktemp -d)
runtimedir=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$displayfile" "$browserdir" "$runtimedir"' EXIT
cp build-bench/bench/bench_browser "$browserdir/browser"

display=":$(cat "$displayfile")"
if ! $filteronly; then
    env -u WAYLAND_DISPLAY -u QT_LOGGING_RULES -u LC_ALL LC_COLLATE=en_US.UTF-8 DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtimedir" \
        build-bench/bench/hopbench build-bench/hopmark build-bench/hopmark-setup build-bench/bench/bench_bare \
        build-bench/bench/bench_refresh "$browserdir/browser" build-bench/bench/bench_peakrun "${1:-7}"
fi

# Finding links by words, timed inside the running window (bench/filter.cpp).
echo
echo "finding links: a key press to the list painted with the finds (ms), and the folded URLs held (MiB)"
echo "| links | first key | median key | slowest key | URLs held, MiB | URLs read in, s | goal |"
echo "|---|---|---|---|---|---|---|"
env -u WAYLAND_DISPLAY -u QT_LOGGING_RULES -u LC_ALL LC_COLLATE=en_US.UTF-8 DISPLAY="$display" QT_QPA_PLATFORM=xcb \
    XDG_RUNTIME_DIR="$runtimedir" build-bench/bench/bench_filter |
    while read -r links first median worst held seconds; do
        case $links in
        1000) goal="" ;;
        10000) goal="2 ms" ;;
        100000) goal="16 ms; 8 MiB" ;;
        *) goal="" ;;
        esac
        printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$links" "$first" "$median" "$worst" "$held" "$seconds" "$goal"
    done
