#!/usr/bin/env bash
# Builds Hopmark and every test from scratch, and runs them all (GUI tests offscreen, the
# end-to-end test under Xvfb); then the whole suite again built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short pass of the fuzz targets over their seeds.
# The build folders go into the source tree, or into HOPMARK_BUILDS when that is set.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
builds="${HOPMARK_BUILDS:-$source}"
scripts/deps.sh --test
rm -rf "$builds/build-test"
cmake -S . -B "$builds/build-test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
cmake --build "$builds/build-test"
(cd "$builds/build-test" && ctest --output-on-failure --timeout 300)

# Any memory fault, leak or undefined behaviour in our code fails its test.
rm -rf "$builds/build-asan"
cmake -S . -B "$builds/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$builds/build-asan"
# Qt is built without frame pointers: only the full unwinder sees the Qt functions that the
# suppressions name.
(cd "$builds/build-asan" &&
    ASAN_OPTIONS=fast_unwind_on_malloc=0 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$source/tests/lsan.supp:print_suppressions=0" \
    ctest --output-on-failure --timeout 300)

scripts/fuzz.sh --runs 500
