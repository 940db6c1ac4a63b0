#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Hopmark as a user meets it after `cmake --install`: in a new prefix and a new home, the
# command lines of both programs, the manual pages, the menu entry's command starting the
# program with its window up on the first and on a later start, and starting at login.
#
# Usage: e2e_install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

BUILD_DIR=$1
# shellcheck disable=SC2034 # read by lib.sh
SOURCE_DIR=$2
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

ID=io.github.hopmark.hopmark

# --- Steps -------------------------------------------------------------------------------

step_install() {
    step "install into a new prefix"
    PREFIX="$WORK/prefix"
    cmake --install "$BUILD_DIR" --prefix "$PREFIX" >"$WORK/install.log" || fail "cmake --install failed: $(cat "$WORK/install.log")"
    HOPMARK="$PREFIX/bin/hopmark"
    HOPMARK_SETUP="$PREFIX/bin/hopmark-setup"
    DESKTOP_ENTRY="$PREFIX/share/applications/$ID.desktop"
    [ -x "$HOPMARK" ] && [ -x "$HOPMARK_SETUP" ] || fail "the programs are not installed"
    [ -f "$DESKTOP_ENTRY" ] || fail "no desktop entry installed"
    # Nothing of the build tree may be needed: only the system's own folders are on the PATH.
    export PATH=/usr/bin:/bin
}

# Runs "$@" with the output in $WORK/out and $WORK/err; sets STATUS.
run() {
    STATUS=0
    "$@" >"$WORK/out" 2>"$WORK/err" || STATUS=$?
}

# The file $1 holds a line matching $2, or is empty when $2 is.
holds() {
    if [ -z "$2" ]; then [ ! -s "$1" ]; else grep -q -- "$2" "$1"; fi
}

# Runs "$@" and expects the status $1, a line matching $2 on stdout and one matching $3 on
# stderr (an empty pattern: nothing at all).
expect_run() {
    local want_status=$1 want_out=$2 want_err=$3
    shift 3
    run "$@"
    [ "$STATUS" -eq "$want_status" ] || fail "$* ended with $STATUS, expected $want_status; stderr: $(cat "$WORK/err")"
    holds "$WORK/out" "$want_out" || fail "$* printed \"$(cat "$WORK/out")\", expected \"$want_out\""
    holds "$WORK/err" "$want_err" || fail "$* wrote \"$(cat "$WORK/err")\" to stderr, expected \"$want_err\""
}

nothing_in_store() {
    [ -z "$(find "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" -mindepth 1 -print -quit)" ]
}

step_command_lines() {
    step "--help and --version answer, a wrong option is a usage error; no display needed"
    local program
    for program in "$HOPMARK" "$HOPMARK_SETUP"; do
        local name
        name=$(basename "$program")
        expect_run 0 "Usage: " "" env -u DISPLAY "$program" --help
        expect_run 0 "Usage: " "" env -u DISPLAY "$program" -h
        expect_run 0 "^$name 1\.5$" "" env -u DISPLAY "$program" --version
        expect_run 0 "^$name 1\.5$" "" env -u DISPLAY "$program" -v
        expect_run 2 "" "Unknown option 'frobnicate'" env -u DISPLAY "$program" --frobnicate
        grep -q "Usage: " "$WORK/err" || fail "$name --frobnicate gave no usage"
        expect_run 2 "" "takes no arguments" env -u DISPLAY "$program" stray
    done
    expect_run 2 "" "one at a time" "$HOPMARK_SETUP" --autostart --no-autostart
    nothing_in_store || fail "a command line that only asks wrote: $(find "$XDG_CONFIG_HOME" "$XDG_DATA_HOME")"
}

step_manual_pages() {
    step "the manual pages render"
    if ! command -v man >/dev/null; then
        echo "man is not installed: skipped"
        return
    fi
    local page
    for page in hopmark hopmark-setup hopmark-links; do
        local file="$PREFIX/share/man/man1/$page.1"
        [ -f "$file" ] || fail "no manual page $file"
        run env MANWIDTH=80 man --warnings -l "$file"
        [ "$STATUS" -eq 0 ] && [ ! -s "$WORK/err" ] || fail "man -l $file: $(cat "$WORK/err")"
        grep -q "^NAME" "$WORK/out" || fail "man -l $file rendered no NAME section"
    done
}

# The Exec line of the desktop entry $1, its field codes dropped, as the words in COMMAND.
read_exec() {
    local exec
    exec=$(sed -n 's/^Exec=//p' "$1" | sed 's/ %[fFuUdDnNickvm]//g')
    [ -n "$exec" ] || fail "$1 has no Exec line"
    eval "COMMAND=($exec)"
}

# Starts the command of the desktop entry $1 as the desktop would, with no terminal.
start_entry() {
    read_exec "$1"
    : >"$WORK/hopmark.log"
    QT_QPA_PLATFORM=xcb "${COMMAND[@]}" >>"$WORK/hopmark.log" 2>&1 </dev/null &
    HOPMARK_PID=$!
}

# The program's window is up at "$1" and it shows nothing else: no message box.
expect_only_main_window() {
    find_window Jumpnest
    MAIN_WINDOW=$WINDOW
    expect_geometry "$1"
    local window name
    for window in $(xdotool search --onlyvisible --pid "$HOPMARK_PID" 2>/dev/null); do
        name=$(xdotool getwindowname "$window")
        [ "$name" = Jumpnest ] || fail "a window \"$name\" is up besides the main window"
    done
}

close_main_window() {
    # btnDie: 148, 104, 16 x 16.
    click_at "$MAIN_WINDOW" 156 112
    wait_for_exit
    [ "$HOPMARK_STATUS" -eq 0 ] || fail "hopmark ended with status $HOPMARK_STATUS"
}

step_first_start() {
    step "the menu entry's command starts the program in a new home"
    start_entry "$DESKTOP_ENTRY"
    # The first position: 1200 twips, 80 pixels from the top-left corner.
    expect_only_main_window "80 80 169 124"
    [ -f "$SETTINGS" ] || fail "no settings were made"
    local class
    class=$(xprop -id "$MAIN_WINDOW" WM_CLASS | sed -n 's/.*= ".*", "\(.*\)"$/\1/p')
    grep -qx "StartupWMClass=$class" "$DESKTOP_ENTRY" || fail "the window's class $class is not the entry's StartupWMClass"
    close_main_window
}

step_later_start() {
    step "a later start keeps what the user changed"
    set_setting PositionX 3000
    set_setting PositionY 1500
    set_setting Browser /opt/my/browser
    start_entry "$DESKTOP_ENTRY"
    expect_only_main_window "200 100 169 124"
    [ "$(setting Browser)" = /opt/my/browser ] || fail "Browser was changed to $(setting Browser)"
    close_main_window
}

step_autostart() {
    step "starting at login is turned on and off"
    local entry="$XDG_CONFIG_HOME/autostart/$ID.desktop"
    expect_run 0 "starts at login" "" "$HOPMARK_SETUP" --autostart
    [ -f "$entry" ] || fail "no autostart entry at $entry"
    if command -v desktop-file-validate >/dev/null; then
        run desktop-file-validate "$entry"
        [ "$STATUS" -eq 0 ] && [ ! -s "$WORK/out" ] || fail "the autostart entry: $(cat "$WORK/out" "$WORK/err")"
    fi
    start_entry "$entry"
    expect_only_main_window "200 100 169 124"
    close_main_window
    expect_run 0 "no longer starts at login" "" "$HOPMARK_SETUP" --no-autostart
    [ ! -e "$entry" ] || fail "the autostart entry is still there"
    expect_run 0 "does not start at login" "" "$HOPMARK_SETUP" --no-autostart
}

run_steps() {
    ensure_tools
    make_world
    step_install
    step_command_lines
    step_manual_pages
    start_xvfb
    step_first_start
    step_later_start
    step_autostart
    pass
}

run_steps
