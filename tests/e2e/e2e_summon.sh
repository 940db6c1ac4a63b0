#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A second start, as a key binding runs it: it hands over to the running copy without ever
# connecting to the display, passes its start-up id on, and under a real window manager the
# list comes to the front with the keyboard focus and its selection, also when the start
# spells the display otherwise. The window manager's close (Alt+F4) after the list's menu was
# used ends the program. Without a display the program says so in one line.
#
# Usage: e2e_summon.sh HOPMARK HOPMARK_SETUP SOURCE_DIR
set -euo pipefail

HOPMARK=$1
HOPMARK_SETUP=$2
SOURCE_DIR=$3
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

step_no_display() {
    step "no display: one line and status 1; --help and --version still answer"
    local status=0
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$HOPMARK" >"$WORK/out" 2>"$WORK/err" || status=$?
    [ "$status" = 1 ] || fail "without a display hopmark ended with $status"
    [ "$(cat "$WORK/err")" = "hopmark: cannot connect to a display (DISPLAY is not set)" ] ||
        fail "without a display hopmark printed: $(cat "$WORK/err")"
    [ ! -s "$WORK/out" ] || fail "without a display hopmark printed on standard output: $(cat "$WORK/out")"
    env -u DISPLAY -u WAYLAND_DISPLAY "$HOPMARK" --help | grep -q -- "--version" || fail "--help without a display"
    env -u DISPLAY -u WAYLAND_DISPLAY "$HOPMARK" --version | grep -q "^hopmark " || fail "--version without a display"
}

wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

step_window_manager() {
    step "a window manager"
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    track_helper $!
    wait_for 10 wm_running || fail "openbox did not start: $(cat "$WORK/openbox.log")"
}

step_first_copy() {
    step "the first copy, with the second row selected"
    make_store 1500 900
    make_fake_browser
    put_link "Alpha site" "http://alpha.example/"
    put_link "beta" "http://beta.example/"
    start_hopmark
    find_window Jumpnest
    MAIN_WINDOW=$WINDOW
    wait_for 10 test -S "$XDG_RUNTIME_DIR/hopmark-$(id -u)-$DISPLAY" || fail "the first copy does not listen"
    click_at "$MAIN_WINDOW" 40 22
}

# The X server's clock, in the milliseconds a launcher writes into a start-up id: Xvfb's
# clock is the monotonic clock.
server_time() {
    python3 -c 'import time; print(int(time.monotonic() * 1000) & 0xffffffff)'
}

step_other_window_has_focus() {
    step "the user works in another window"
    xmessage -geometry 300x80+600+500 "another program" &
    track_helper $!
    find_window xmessage
    OTHER_WINDOW=$WINDOW
    click_at "$OTHER_WINDOW" 150 20
    wait_for 5 is_active "$OTHER_WINDOW" || fail "the other window did not take the focus"
}

is_active() {
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}

step_summon() {
    step "a second start hands over without connecting to the display"
    STARTUP_ID="e2e-summon_TIME$(server_time)"
    local status=0
    if strace -f -qq -e trace=connect -o "$WORK/connects" true 2>/dev/null; then
        # LeakSanitizer cannot run under ptrace: in a sanitizer build it would end the start with 1.
        DESKTOP_STARTUP_ID=$STARTUP_ID ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
            strace -f -qq -e trace=connect -o "$WORK/connects" "$HOPMARK" ||
            status=$?
        grep -q "X11-unix" "$WORK/connects" && fail "the second start connected to the display: $(cat "$WORK/connects")"
        [ "$(grep -c "hopmark-$(id -u)-" "$WORK/connects")" = 1 ] ||
            fail "the second start did not connect to the running copy once: $(cat "$WORK/connects")"
    else
        echo "strace cannot trace here: the second start's connections are not watched"
        DESKTOP_STARTUP_ID=$STARTUP_ID "$HOPMARK" || status=$?
    fi
    [ "$status" = 0 ] || fail "the second start ended with $status"
    kill -0 "$HOPMARK_PID" || fail "the first copy ended"
}

step_focused() {
    step "the list is in front, with the focus and the selection"
    wait_for 10 is_active "$MAIN_WINDOW" || fail "the window did not get the focus"
    xprop -id "$MAIN_WINDOW" _NET_STARTUP_ID | grep -qF "\"$STARTUP_ID\"" ||
        fail "the window does not carry the start-up id: $(xprop -id "$MAIN_WINDOW" _NET_STARTUP_ID)"
    # The keys reach the list: Return opens the row still selected.
    xdotool key Return
    expect_browser_received "http://beta.example/"
    [ "$(find "$XDG_RUNTIME_DIR" -name 'hopmark-*' | wc -l)" = 1 ] || fail "a second copy listens"
}

step_other_spelling() {
    step "a start that spells the display otherwise (:N.0, unix:N) finds the same copy"
    local spelling status
    for spelling in "$DISPLAY.0" "unix$DISPLAY"; do
        status=0
        DISPLAY=$spelling "$HOPMARK" >"$WORK/out" 2>&1 || status=$?
        [ "$status" = 0 ] || fail "the start with DISPLAY=$spelling ended with $status: $(cat "$WORK/out")"
    done
    kill -0 "$HOPMARK_PID" || fail "the first copy ended"
    [ "$(find "$XDG_RUNTIME_DIR" -name 'hopmark-*' | wc -l)" = 1 ] || fail "a second copy listens"
}

step_close_after_menu() {
    step "Alt+F4 after the list's menu was opened and dismissed ends the program"
    wait_for 10 is_active "$MAIN_WINDOW" || fail "the window does not have the focus"
    click_at "$MAIN_WINDOW" 40 22 3
    wait_for 10 popup_menu_shown || fail "the list's menu did not open"
    xdotool key Escape
    wait_for 10 no_popup_menu || fail "the list's menu stayed open"
    wait_for 10 is_active "$MAIN_WINDOW" || fail "the window did not get the focus back"
    # Openbox's own binding: it asks the window to close (WM_DELETE_WINDOW).
    xdotool key alt+F4
    wait_for_exit
    [ "$HOPMARK_STATUS" -eq 0 ] || fail "hopmark ended with status $HOPMARK_STATUS"
    [ -z "$(find "$XDG_RUNTIME_DIR" -name 'hopmark-*')" ] || fail "the socket is still there"
}

run_steps() {
    ensure_tools
    make_world
    step_no_display
    start_xvfb
    if command -v openbox >/dev/null; then
        step_window_manager
    else
        echo "openbox is not installed (scripts/deps.sh --test): the focus is checked without a window manager"
    fi
    step_first_copy
    command -v openbox >/dev/null && step_other_window_has_focus
    step_summon
    step_focused
    step_other_spelling
    if command -v openbox >/dev/null; then
        step_close_after_menu
    else
        echo "openbox is not installed (scripts/deps.sh --test): the window manager's close is not tried"
    fi
    pass
}

run_steps
