#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs them.
#   scripts/fuzz.sh [seconds]   fuzzes the record reader, the book import and the settings (against
#                               QSettings), the time split between them (default 600 in all)
#   scripts/fuzz.sh --runs N    a short repeatable pass: the seed corpus and N more inputs each
# New inputs go to build-fuzz/corpus, a crashing one to build-fuzz/artifacts; the seeds in
# fuzz/corpus stay as committed. HOPMARK_BUILDS names another folder for the build.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
build="${HOPMARK_BUILDS:-$source}/build-fuzz"

if [ "${1:-}" = "--runs" ]; then
    limit=(-runs="${2:?--runs needs a count}" -seed=1)
else
    limit=(-max_total_time=$(( ${1:-600} / 4 )))
fi

scripts/deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DHOPMARK_FUZZ=ON
cmake --build "$build"

for target in records import settings desktopentry; do
    mkdir -p "$build/corpus/$target" "$build/artifacts"
    echo "== fuzz_$target"
    "$build/fuzz/fuzz_$target" "${limit[@]}" -max_len=4096 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" "$build/corpus/$target" "$source/fuzz/corpus/$target"
done
