#!/usr/bin/env bash
# Builds Hopmark and every test from scratch, and runs them all (GUI tests offscreen, the
# end-to-end test under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
rm -rf build-test
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
cmake --build build-test
cd build-test
ctest --output-on-failure --timeout 300
