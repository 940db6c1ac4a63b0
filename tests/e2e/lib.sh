# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Shared parts of the end-to-end scripts, which drive the real hopmark under Xvfb as a user
# would: a private display, home and store, a fake browser, finding windows and clicking in
# them, waiting by polling, clean-up and the verdict.
#
# Sourced by a script that has set HOPMARK, HOPMARK_SETUP and SOURCE_DIR. The script keeps
# its steps as functions and calls them in order from its run_steps.

# --- Verdict -----------------------------------------------------------------------------

step() {
    echo "--- $*"
}

# Says what failed, with what hopmark printed and the windows on the screen, and stops.
fail() {
    echo "FAIL: $*" >&2
    if [ -n "${WORK:-}" ] && [ -s "$WORK/hopmark.log" ]; then
        echo "--- hopmark's output:" >&2
        cat "$WORK/hopmark.log" >&2
    fi
    if [ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null; then
        echo "--- visible windows:" >&2
        local window
        for window in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
            echo "$window \"$(xdotool getwindowname "$window" 2>/dev/null)\"" >&2
        done
    fi
    exit 1
}

pass() {
    echo "PASS"
}

# --- Waiting and clean-up ----------------------------------------------------------------

# Waits up to $1 seconds for the command after it to succeed, trying it every tenth of a
# second.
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

wait_for_file() {
    wait_for "${2:-10}" test -e "$1"
}

# Ends the process $1 if it still runs.
stop_process() {
    if [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null; then
        kill "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    fi
}

# Helpers started in the background (display, bus, tray host), ended last first.
HELPER_PIDS=()

track_helper() {
    HELPER_PIDS+=("$1")
}

cleanup() {
    stop_process "${HOPMARK_PID:-}"
    local i
    for ((i = ${#HELPER_PIDS[@]} - 1; i >= 0; i--)); do
        stop_process "${HELPER_PIDS[i]}"
    done
    if [ -n "${WORK:-}" ]; then
        rm -rf "$WORK"
    fi
}
trap cleanup EXIT

# --- The world the program sees ----------------------------------------------------------

# The tools every end-to-end script drives the display with.
ensure_tools() {
    if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! command -v xwininfo >/dev/null; then
        "$SOURCE_DIR/scripts/deps.sh" --test
    fi
}

# A private home, store and link folder: nothing of the real user's is read or written. No
# session bus either: none of the user's desktop is reached, and none is started for us (a
# script that needs one starts its own). No desktop is named, so Qt picks no desktop's
# platform theme and its file dialogs are its own widgets; no scaling, so the geometry is in
# plain pixels.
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
    unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
    unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE
    unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus"
    SETTINGS="$XDG_CONFIG_HOME/Ormond Software/Hopmark.conf"
}

# Xvfb picks a free display itself and writes its number once it accepts clients. It never
# resets: a reset after the program's last window closes refuses the next start's connection.
start_xvfb() {
    Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    track_helper $!
    wait_for 20 test -s "$WORK/display" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    DISPLAY=":$(head -n 1 "$WORK/display")"
    export DISPLAY
    echo "display $DISPLAY"
}

# The store as hopmark-setup makes it, placed at $1, $2 twips.
make_store() {
    "$HOPMARK_SETUP" >/dev/null || fail "hopmark-setup failed"
    [ -f "$SETTINGS" ] || fail "hopmark-setup made no settings"
    set_setting PositionX "$1"
    set_setting PositionY "$2"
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

link_folder() {
    local windir
    windir=$(sed -n 's/^WinDir=//p' "$XDG_CONFIG_HOME/Microsoft/Windows/CurrentVersion/Setup.conf")
    echo "$windir/System/Hopmark/"
}

# A link file titled $1 for the URL $2, as the program writes one.
put_link() {
    printf '"%s"\r\n' "$2" >"$(link_folder)$1"
}

# Expects the file $1 to hold exactly the bytes $2 gives with its backslash escapes (\r, \n)
# turned into the characters they stand for.
expect_file_bytes() {
    local want
    want=$(printf '%b' "$2" | od -An -c | tr -s ' ')
    [ "$(od -An -c "$1" | tr -s ' ')" = "$want" ] || fail "$1 holds $(od -An -c "$1"), expected $want"
}

# --- The fake browser --------------------------------------------------------------------

# The tests' fake browser (tests/support/fakebrowser.sh), which writes down how it was
# started. The path has blanks in it, as many programs' paths do.
make_fake_browser() {
    BROWSER="$WORK/fake browser/the browser"
    RECEIVED="$BROWSER.argv"
    mkdir -p "${BROWSER%/*}"
    cp "$SOURCE_DIR/tests/support/fakebrowser.sh" "$BROWSER"
    chmod 700 "$BROWSER"
    set_setting Browser "$BROWSER"
}

# Expects the fake browser to have been started with exactly the one argument $1.
expect_browser_received() {
    local fields
    wait_for_file "$RECEIVED" || fail "the browser was not started for $1"
    # Its record: the path it was started as, the count of its arguments, each argument, ...
    mapfile -d '' fields <"$RECEIVED"
    [ "${fields[1]}" = 1 ] && [ "${fields[2]}" = "$1" ] ||
        fail "the browser received ${fields[1]} argument(s): ${fields[*]:2:${fields[1]}}, expected: $1"
    rm -f "$RECEIVED"
}

# --- The program -------------------------------------------------------------------------

start_hopmark() {
    : >"$WORK/hopmark.log"
    QT_QPA_PLATFORM=xcb "$HOPMARK" >>"$WORK/hopmark.log" 2>&1 &
    HOPMARK_PID=$!
}

hopmark_ended() {
    ! kill -0 "$HOPMARK_PID"
}

# Waits for hopmark to end; sets HOPMARK_STATUS.
# shellcheck disable=SC2034 # read by the scripts
wait_for_exit() {
    wait_for 15 hopmark_ended || fail "hopmark did not end"
    HOPMARK_STATUS=0
    wait "$HOPMARK_PID" || HOPMARK_STATUS=$?
    HOPMARK_PID=
}

# --- Windows -----------------------------------------------------------------------------

# $1 as a pattern that matches just that text (window titles hold dots).
title_pattern() {
    printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\\.*^$+?(){}|]/\\&/g')"
}

# The visible top-level window titled exactly $1; sets WINDOW.
# Searches again until it is there: a search fails outright (BadWindow) when some other window
# goes away while the search walks the window tree.
find_window() {
    local pattern deadline=$((SECONDS + 20))
    pattern=$(title_pattern "$1")
    while [ $SECONDS -lt $deadline ]; do
        WINDOW=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) || true
        [ -n "$WINDOW" ] && return 0
        sleep 0.1
    done
    fail "no window \"$1\" appeared"
}

no_visible_window() {
    [ -z "$(xdotool search --onlyvisible --name "$(title_pattern "$1")" 2>/dev/null)" ]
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

has_geometry() {
    [ "$(window_geometry "$1")" = "$2" ]
}

# Expects $WINDOW to be (or to become soon) at "x y width height".
expect_geometry() {
    wait_for 5 has_geometry "$WINDOW" "$1" || fail "window at $(window_geometry "$WINDOW"), expected $1"
}

# Clicks button $4 (1 when not given) at $2, $3 inside window $1.
click_at() {
    xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
}

double_click_at() {
    xdotool mousemove --window "$1" "$2" "$3"
    xdotool click --repeat 2 --delay 80 1
}

# A pop-up menu of hopmark's is on the screen: a window of its own that the window manager
# does not handle.
popup_menu_shown() {
    local window
    for window in $(xdotool search --onlyvisible --pid "$HOPMARK_PID" 2>/dev/null); do
        xwininfo -id "$window" | grep -q "Override Redirect State: yes" && return 0
    done
    return 1
}

no_popup_menu() {
    ! popup_menu_shown
}
