#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real hopmark under Xvfb, driven from outside as a user would drive it: it opens where
# the store says, its list opens links in the chosen browser, the handle moves it, Close
# stores the place and ends it, and a broken store stops it with a message.
#
# Usage: e2e.sh HOPMARK HOPMARK_SETUP SOURCE_DIR
#
# Each step is a function; run_steps at the end calls them in order. A new step is a new
# function and one more line there.
set -euo pipefail

HOPMARK=$1
HOPMARK_SETUP=$2
SOURCE_DIR=$3

# --- Helpers -----------------------------------------------------------------------------

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${WORK:-}" ] && [ -s "$WORK/hopmark.log" ]; then
        echo "--- hopmark's output:" >&2
        cat "$WORK/hopmark.log" >&2
    fi
    exit 1
}

step() {
    echo "--- $*"
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    while ! "$@" 2>/dev/null; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# The tools this test drives the display with.
ensure_tools() {
    if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! command -v xwininfo >/dev/null; then
        "$SOURCE_DIR/scripts/deps.sh"
    fi
}

cleanup() {
    if [ -n "${HOPMARK_PID:-}" ] && kill -0 "$HOPMARK_PID" 2>/dev/null; then
        kill "$HOPMARK_PID" 2>/dev/null || true
        wait "$HOPMARK_PID" 2>/dev/null || true
    fi
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    [ -n "${WORK:-}" ] && rm -rf "$WORK"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts clients.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    wait_for 20 test -s "$WORK/display" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$WORK/display")"
    echo "display $DISPLAY"
}

# A private home, store and link folder: nothing of the real user's is read or written.
make_world() {
    WORK=$(mktemp -d)
    export HOME="$WORK/home"
    export XDG_CONFIG_HOME="$WORK/config"
    export XDG_DATA_HOME="$WORK/data"
    export XDG_CACHE_HOME="$WORK/cache"
    export XDG_RUNTIME_DIR="$WORK/runtime"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    unset WAYLAND_DISPLAY SESSION_MANAGER
    # No session bus: none of the user's desktop is reached, and none is started for us.
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus"
    SETTINGS="$XDG_CONFIG_HOME/Ormond Software/Hopmark.conf"
}

# Sets NAME=VALUE in the [General] group of the settings, replacing an earlier value.
set_setting() {
    local name=$1 value=$2
    sed -i "/^$name=/d" "$SETTINGS"
    sed -i "/^\[General\]/a $name=$value" "$SETTINGS"
}

remove_setting() {
    sed -i "/^$1=/d" "$SETTINGS"
}

setting() {
    sed -n "s/^$1=//p" "$SETTINGS"
}

# A browser that only writes down how it was called: the count of its arguments, then each
# on a line of its own. The path has blanks in it, as many programs' paths do.
make_fake_browser() {
    BROWSER_DIR="$WORK/fake browser"
    BROWSER="$BROWSER_DIR/the browser"
    RECEIVED="$WORK/received"
    mkdir -p "$BROWSER_DIR"
    cat >"$BROWSER" <<EOF
#!/bin/sh
{ printf '%s\n' "\$#"; printf '%s\n' "\$@"; } >"$RECEIVED.part" && mv "$RECEIVED.part" "$RECEIVED"
EOF
    chmod +x "$BROWSER"
}

link_folder() {
    local windir
    windir=$(sed -n 's/^WinDir=//p' "$XDG_CONFIG_HOME/Microsoft/Windows/CurrentVersion/Setup.conf")
    echo "$windir/System/Hopmark/"
}

put_link() {
    printf '"%s"\r\n' "$2" >"$(link_folder)$1"
}

start_hopmark() {
    : >"$WORK/hopmark.log"
    QT_QPA_PLATFORM=xcb "$HOPMARK" >>"$WORK/hopmark.log" 2>&1 &
    HOPMARK_PID=$!
}

# Waits for hopmark to end; sets HOPMARK_STATUS.
wait_for_exit() {
    wait_for 15 sh -c "! kill -0 $HOPMARK_PID" || fail "hopmark did not end"
    HOPMARK_STATUS=0
    wait "$HOPMARK_PID" || HOPMARK_STATUS=$?
    HOPMARK_PID=
}

# The visible top-level window titled exactly $1; sets WINDOW.
find_window() {
    WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) ||
        fail "no window \"$1\" appeared"
    [ -n "$WINDOW" ] || fail "no window \"$1\" appeared"
}

# Prints "x y width height" of a window, as the X server has it.
window_geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $4 }
        /Absolute upper-left Y:/ { y = $4 }
        /Width:/ { w = $2 }
        /Height:/ { h = $2 }
        END { print x, y, w, h }'
}

expect_geometry() {
    local want=$1 got
    wait_for 5 test "$(window_geometry "$WINDOW")" = "$want" ||
        fail "window at $(window_geometry "$WINDOW"), expected $want"
}

# Double-clicks at x, y inside the main window.
double_click_at() {
    xdotool mousemove --window "$WINDOW" "$1" "$2"
    xdotool click --repeat 2 --delay 80 1
}

# Expects the fake browser to have been started with exactly the one argument $1.
expect_browser_received() {
    local want
    want=$(printf '1\n%s' "$1")
    wait_for 10 test -e "$RECEIVED" || fail "the browser was not started for $1"
    [ "$(cat "$RECEIVED")" = "$want" ] || fail "the browser received: $(cat "$RECEIVED"), expected: $want"
    rm -f "$RECEIVED"
}

# --- Steps -------------------------------------------------------------------------------

step_provision() {
    step "provision a store"
    "$HOPMARK_SETUP" >/dev/null
    [ -f "$SETTINGS" ] || fail "hopmark-setup made no settings"
    set_setting PositionX 1500
    set_setting PositionY 900
    make_fake_browser
    set_setting Browser "$BROWSER"
    put_link "Alpha site" "http://alpha.example/a?b=1&c='d'"
    put_link "beta" "http://beta.example/two words"
}

step_start() {
    step "start hopmark"
    start_hopmark
    find_window Jumpnest
    MAIN_WINDOW=$WINDOW
    # 1500 and 900 twips, 15 to a pixel; the client area is 2535 x 1860 twips.
    expect_geometry "100 60 169 124"
    xwininfo -id "$WINDOW" | grep -q "Map State: IsViewable" || fail "the window is not mapped"
}

# The list is in case-insensitive order: the first row is "Alpha site", the second "beta".
# Rows of the 8.25 point list are 12 to 16 pixels high, so these points fall in rows 1 and 2.
step_open_links() {
    step "open links by double-clicking them"
    WINDOW=$MAIN_WINDOW
    double_click_at 40 7
    expect_browser_received "http://alpha.example/a?b=1&c='d'"
    double_click_at 40 22
    expect_browser_received "http://beta.example/two words"
}

# Drags the positioning handle (116, 105, 16 x 14 inside the window) by 200, 140, with the
# pointer on screen coordinates: the window moves under it.
step_move() {
    step "move the window with its handle"
    WINDOW=$MAIN_WINDOW
    local x y w h
    read -r x y w h <<<"$(window_geometry "$WINDOW")"
    x=$((x + 124))
    y=$((y + 112))
    xdotool mousemove "$x" "$y" mousedown 1
    for i in 1 2 3 4; do
        xdotool mousemove $((x + 50 * i)) $((y + 35 * i))
        sleep 0.1
    done
    xdotool mouseup 1
    expect_geometry "300 200 169 124"
}

step_close() {
    step "Close stores the place and ends the program"
    WINDOW=$MAIN_WINDOW
    # btnDie: 148, 104, 16 x 16.
    xdotool mousemove --window "$WINDOW" 156 112 click 1
    wait_for_exit
    [ "$HOPMARK_STATUS" -eq 0 ] || fail "hopmark ended with status $HOPMARK_STATUS"
    [ "$(setting PositionX)" = 4500 ] || fail "PositionX is $(setting PositionX), expected 4500"
    [ "$(setting PositionY)" = 3000 ] || fail "PositionY is $(setting PositionY), expected 3000"
}

step_reopens_where_left() {
    step "the next start opens where it was left"
    start_hopmark
    find_window Jumpnest
    MAIN_WINDOW=$WINDOW
    expect_geometry "300 200 169 124"
    xdotool mousemove --window "$WINDOW" 156 112 click 1
    wait_for_exit
    [ "$HOPMARK_STATUS" -eq 0 ] || fail "hopmark ended with status $HOPMARK_STATUS"
}

step_broken_store_stops_it() {
    step "a store without PositionX stops the start with a message and status 1"
    remove_setting PositionX
    start_hopmark
    find_window Hopmark
    xdotool windowfocus --sync "$WINDOW" key Return
    wait_for_exit
    [ "$HOPMARK_STATUS" -eq 1 ] || fail "hopmark ended with status $HOPMARK_STATUS, expected 1"
    set_setting PositionX 4500
}

run_steps() {
    ensure_tools
    make_world
    start_xvfb
    step_provision
    step_start
    step_open_links
    step_move
    step_close
    step_reopens_where_left
    step_broken_store_stops_it
    echo "PASS"
}

run_steps
