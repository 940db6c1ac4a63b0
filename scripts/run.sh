#!/usr/bin/env bash
# Builds Hopmark, creates its settings and link folder when they are missing, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build --target hopmark hopmark-setup
exec build/hopmark-setup --launch
