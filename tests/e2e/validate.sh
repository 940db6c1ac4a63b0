#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What `cmake --install` puts in place passes the desktop's own checks without a warning: the
# desktop entry (desktop-file-validate), the metainfo (appstreamcli, pedantic), and every
# icon size is a PNG of that size.
#
# Usage: validate.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

BUILD_DIR=$1
SOURCE_DIR=$2
ID=io.github.hopmark.hopmark

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if ! command -v desktop-file-validate >/dev/null || ! command -v appstreamcli >/dev/null; then
    "$SOURCE_DIR/scripts/deps.sh" --test
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
PREFIX="$WORK/prefix"
cmake --install "$BUILD_DIR" --prefix "$PREFIX" >/dev/null

echo "--- desktop-file-validate"
out=$(desktop-file-validate "$PREFIX/share/applications/$ID.desktop" 2>&1) || fail "$out"
[ -z "$out" ] || fail "$out"

echo "--- appstreamcli validate --pedantic"
out=$(appstreamcli validate --pedantic --no-net --no-color "$PREFIX/share/metainfo/$ID.metainfo.xml" 2>&1) ||
    fail "$out"
# Success prints one line; anything else is a remark, however small.
[ "$(printf '%s\n' "$out" | grep -cv '^\s*$')" -eq 1 ] && grep -q "successful" <<<"$out" || fail "$out"

echo "--- icons"
[ -f "$PREFIX/share/icons/hicolor/scalable/apps/$ID.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
    png="$PREFIX/share/icons/hicolor/${size}x${size}/apps/$ID.png"
    [ -f "$png" ] || fail "no icon $png"
    # A PNG's width and height are the two big-endian words at byte 16.
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [ "$dims" = "$size $size" ] || fail "$png is $dims pixels"
done
echo "PASS"
