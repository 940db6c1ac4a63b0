#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check_layers.sh finds what it is there to find: a small tree with one fault of each kind
# fails with each named, and the same tree without them passes.
#
# Usage: check_layers_catches.sh CHECK_SCRIPT
set -euo pipefail

CHECK=${1:?usage: check_layers_catches.sh CHECK_SCRIPT}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

make_tree() {
    rm -rf "$WORK/src"
    mkdir -p "$WORK/src/storage" "$WORK/src/services" "$WORK/src/windows"
    printf '#pragma once\n' >"$WORK/src/storage/files.h"
    printf '#include "files.h"\n#include <QFile>\n' >"$WORK/src/storage/files.cpp"
    printf '#pragma once\n#include "files.h"\n' >"$WORK/src/services/launcher.h"
    printf '#pragma once\n#include "launcher.h"\n' >"$WORK/src/windows/program.h"
    printf '#include "program.h"\n#include "main.moc"\n' >"$WORK/src/main.cpp"
}

make_tree
"$CHECK" "$WORK/src" >/dev/null || fail "a tree in layers is refused"

make_tree
printf '#include "program.h"\n' >>"$WORK/src/storage/files.cpp"
printf '#include "program.h"\n' >>"$WORK/src/services/launcher.h"
printf '#if defined(_WIN32) || defined(__linux__)\n#endif\n' >>"$WORK/src/windows/program.h"
printf '#ifdef Q_OS_LINUX\n#endif\n' >"$WORK/src/storage/files_posix.cpp"
mkdir "$WORK/src/gui"
printf '#pragma once\n' >"$WORK/src/gui/files.h"
if out=$("$CHECK" "$WORK/src" 2>&1); then
    fail "a tree with faults passes"
fi
for expected in "storage/files.cpp includes program.h from src/windows, which is not below src/storage" \
    "services/launcher.h includes program.h from src/windows" \
    "src/services includes from src/windows, which includes from src/services back" \
    "windows/program.h:3 branches on the operating system" \
    "storage/files_posix.cpp is named for a platform" \
    "storage/files_posix.cpp:1 branches on the operating system" \
    "src/gui is not among the layers" \
    "files.h is in both"; do
    [[ $out == *"$expected"* ]] || fail "not found: $expected; the check said: $out"
done
echo "check_layers.sh finds every fault it was shown."
