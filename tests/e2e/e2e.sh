#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real hopmark under Xvfb, driven from outside as a user would drive it: it opens where
# the store says, its list opens links in the chosen browser, the handle moves it, Close
# stores the place and ends it, and a broken store stops it with a message. Words typed into
# the list find links and Enter opens them.
#
# Usage: e2e.sh HOPMARK HOPMARK_SETUP SOURCE_DIR
#
# Each step is a function; run_steps at the end calls them in order. A new step is a new
# function and one more line there.
set -euo pipefail

HOPMARK=$1
HOPMARK_SETUP=$2
SOURCE_DIR=$3
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# --- Steps -------------------------------------------------------------------------------

step_provision() {
    step "provision a store"
    make_store 1500 900
    make_fake_browser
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
    double_click_at "$MAIN_WINDOW" 40 7
    expect_browser_received "http://alpha.example/a?b=1&c='d'"
    double_click_at "$MAIN_WINDOW" 40 22
    expect_browser_received "http://beta.example/two words"
}

# Types $1 into the list and presses Enter until the browser is started, then expects it to
# have received $2 and brings the whole list back. The list takes in new files and then reads
# their URLs in its own time (longer on a busy or cold machine); until then the words find
# nothing and Enter opens nothing, so each try ends with Escape and the next types them afresh.
find_and_open() {
    local tries=10
    while :; do
        xdotool type --delay 40 "$1"
        xdotool key Return
        wait_for 3 test -e "$RECEIVED" && break
        xdotool key Escape
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "typing \"$1\" and Enter started no browser"
    done
    expect_browser_received "$2"
    xdotool key Escape
}

# Words typed into the list find the links that hold them, in the title or the URL, whatever
# their case and accents; Enter opens the first find, Escape brings the whole list back.
step_find_links() {
    step "type words into the list to find a link and open it"
    put_link "r-pipewire - Reddit" "https://www.reddit.com/r/pipewire/"
    put_link "Ärzte ohne Grenzen" "https://www.aerzte-ohne-grenzen.de/"
    put_link "Qt bugs: issue 42 by bob" "https://bugreports.qt.io/browse/QTBUG-42"
    click_at "$MAIN_WINDOW" 40 7
    # None of these words is in the links that were there before: a try finds the new link or
    # nothing.
    find_and_open "issue BOB" "https://bugreports.qt.io/browse/QTBUG-42"
    find_and_open "arz" "https://www.aerzte-ohne-grenzen.de/"
    # Found by its URL alone.
    find_and_open "reddit.com" "https://www.reddit.com/r/pipewire/"
}

# Drags the positioning handle (116, 105, 16 x 14 inside the window) by 200, 140, with the
# pointer on screen coordinates: the window follows the pointer at each move.
step_move() {
    step "move the window with its handle"
    WINDOW=$MAIN_WINDOW
    local x y w h i
    read -r x y w h <<<"$(window_geometry "$WINDOW")"
    xdotool mousemove $((x + 124)) $((y + 112)) mousedown 1
    for i in 1 2 3 4; do
        xdotool mousemove $((x + 124 + 50 * i)) $((y + 112 + 35 * i))
        expect_geometry "$((x + 50 * i)) $((y + 35 * i)) $w $h"
    done
    xdotool mouseup 1
    expect_geometry "300 200 169 124"
}

step_close() {
    step "Close stores the place and ends the program"
    # btnDie: 148, 104, 16 x 16.
    click_at "$MAIN_WINDOW" 156 112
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
    click_at "$MAIN_WINDOW" 156 112
    wait_for_exit
    [ "$HOPMARK_STATUS" -eq 0 ] || fail "hopmark ended with status $HOPMARK_STATUS"
}

step_broken_store_stops_it() {
    step "a store without PositionX stops the start with a message naming setup, and status 1"
    remove_setting PositionX
    start_hopmark
    find_window Hopmark
    xdotool windowfocus --sync "$WINDOW" key Return
    wait_for_exit
    [ "$HOPMARK_STATUS" -eq 1 ] || fail "hopmark ended with status $HOPMARK_STATUS, expected 1"
    # The same report on standard error, for a start from a terminal, with the remedy.
    grep -q "^Error 441: Value not found: PositionX" "$WORK/hopmark.log" || fail "no report on standard error"
    grep -q "^Run hopmark-setup to create" "$WORK/hopmark.log" || fail "the report does not name hopmark-setup"
    set_setting PositionX 4500
}

run_steps() {
    ensure_tools
    make_world
    start_xvfb
    step_provision
    step_start
    step_open_links
    step_find_links
    step_move
    step_close
    step_reopens_where_left
    step_broken_store_stops_it
    pass
}

run_steps
