#!/usr/bin/env bash
# Takes the README's screenshots: the built program under a private Xvfb, with a temporary
# store of a few made-up links, its main window and its add-link window, as PNGs in docs/.
#
# Usage: scripts/screenshot.sh [BUILD_DIR]   (default: build, configured and built if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
SOURCE_DIR=$PWD
BUILD_DIR=${1:-build}

scripts/deps.sh --test imagemagick
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$BUILD_DIR" --target hopmark hopmark-setup
# shellcheck disable=SC2034 # read by lib.sh
HOPMARK=$(realpath "$BUILD_DIR/hopmark")
# shellcheck disable=SC2034 # read by lib.sh
HOPMARK_SETUP=$(realpath "$BUILD_DIR/hopmark-setup")
# shellcheck source=tests/e2e/lib.sh
source tests/e2e/lib.sh

# Writes window $1 to docs/$2 as a PNG.
shoot() {
    import -window "$1" "$SOURCE_DIR/docs/$2" || fail "cannot take docs/$2"
    echo "wrote docs/$2"
}

ensure_tools
make_world
start_xvfb
make_store 1200 1200
make_fake_browser
put_link "Bakery opening hours" "https://bakery.example/hours"
put_link "City library" "https://library.example/"
put_link "Hiking maps" "https://maps.example/hiking"
put_link "Recipe box" "https://recipes.example/box"
put_link "Train times" "https://trains.example/times"
start_hopmark
find_window Jumpnest
MAIN=$WINDOW
# Select the second row, so that the picture shows a selection.
click_at "$MAIN" 40 22
sleep 0.5
shoot "$MAIN" main-window.png

# New... from the list's menu: the right button over a row, then its first item.
click_at "$MAIN" 40 7 3
wait_for 10 popup_menu_shown || fail "the list's menu did not open"
xdotool key Down Return
find_window "Add New Item"
ADD=$WINDOW
xdotool key --window "$ADD" ctrl+a
xdotool type --delay 20 "Weather"
xdotool key Tab ctrl+a
xdotool type --delay 20 "https://weather.example/today"
sleep 0.5
shoot "$ADD" add-link-window.png
