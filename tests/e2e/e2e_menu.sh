#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real hopmark under Xvfb, with a stand-in tray host on a private session bus, driven as
# a user would drive it: New... from the list's menu adds a link, Delete... removes one, and
# the tray icon's menu, as a StatusNotifierItem host shows it, restores the hidden window and
# exits.
#
# Usage: e2e_menu.sh HOPMARK HOPMARK_SETUP SOURCE_DIR
set -euo pipefail

HOPMARK=$1
HOPMARK_SETUP=$2
SOURCE_DIR=$3
HERE=$(cd "$(dirname "$0")" && pwd)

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

stop() {
    if [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null; then
        kill "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    fi
}

cleanup() {
    stop "${HOPMARK_PID:-}"
    stop "${HOST_PID:-}"
    stop "${BUS_PID:-}"
    stop "${XVFB_PID:-}"
    [ -n "${WORK:-}" ] && rm -rf "$WORK"
}
trap cleanup EXIT

ensure_tools() {
    if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! command -v xwininfo >/dev/null; then
        "$SOURCE_DIR/scripts/deps.sh"
    fi
    command -v dbus-daemon >/dev/null || fail "dbus-daemon is not installed"
    command -v gdbus >/dev/null || fail "gdbus is not installed"
    # The system's Python carries the D-Bus bindings; another python3 may come first on PATH.
    PYTHON=
    for candidate in /usr/bin/python3 python3; do
        if "$candidate" -c 'import dbus, gi' 2>/dev/null; then
            PYTHON=$candidate
            break
        fi
    done
    [ -n "$PYTHON" ] || fail "no python3 with the dbus and gi modules"
}

# A private home, store, link folder and session bus: nothing of the real user's is used.
make_world() {
    WORK=$(mktemp -d)
    export HOME="$WORK/home"
    export XDG_CONFIG_HOME="$WORK/config"
    export XDG_DATA_HOME="$WORK/data"
    export XDG_CACHE_HOME="$WORK/cache"
    export XDG_RUNTIME_DIR="$WORK/runtime"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    unset WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
    SETTINGS="$XDG_CONFIG_HOME/Ormond Software/Hopmark.conf"
}

start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    wait_for 20 test -s "$WORK/display" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$WORK/display")"
}

host_is_up() {
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.NameHasOwner org.kde.StatusNotifierWatcher | grep -q true
}

start_tray_host() {
    dbus-daemon --session --nofork --print-address=3 3>"$WORK/bus" >"$WORK/bus.log" 2>&1 &
    BUS_PID=$!
    wait_for 20 test -s "$WORK/bus" || fail "no session bus: $(cat "$WORK/bus.log")"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/bus")
    export DBUS_SESSION_BUS_ADDRESS
    ITEMS="$WORK/items"
    "$PYTHON" "$HERE/fake_tray_host.py" "$ITEMS" >"$WORK/host.log" 2>&1 &
    HOST_PID=$!
    wait_for 20 host_is_up || fail "the tray host did not start: $(cat "$WORK/host.log")"
}

set_setting() {
    sed -i "/^$1=/d" "$SETTINGS"
    sed -i "/^\[General\]/a $1=$2" "$SETTINGS"
}

setting() {
    sed -n "s/^$1=//p" "$SETTINGS"
}

link_folder() {
    local windir
    windir=$(sed -n 's/^WinDir=//p' "$XDG_CONFIG_HOME/Microsoft/Windows/CurrentVersion/Setup.conf")
    echo "$windir/System/Hopmark/"
}

# A browser that writes down the one argument it was called with.
make_fake_browser() {
    BROWSER="$WORK/browser"
    RECEIVED="$WORK/received"
    printf '#!/bin/sh\nprintf "%%s" "$1" >"%s.part" && mv "%s.part" "%s"\n' "$RECEIVED" "$RECEIVED" "$RECEIVED" \
        >"$BROWSER"
    chmod +x "$BROWSER"
}

# The window titled exactly $1 that is visible; sets WINDOW.
find_window() {
    WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) ||
        fail "no window \"$1\" appeared"
    [ -n "$WINDOW" ] || fail "no window \"$1\" appeared"
}

no_visible_window() {
    ! xdotool search --onlyvisible --name "^$1\$" >/dev/null
}

# The list refresh makes a new main window: find it again.
find_main() {
    find_window Jumpnest
    MAIN=$WINDOW
}

# Rows of the list: 1 at y 7, 2 at y 22 (8.25 point rows are 12 to 16 pixels high).
row_y() {
    echo $((15 * $1 - 8))
}

# The list's menu, opened with the right button over row 1, and its item number $1 chosen
# with the keyboard, as the menu has no default item.
choose_from_list_menu() {
    xdotool mousemove --window "$MAIN" 40 "$(row_y 1)" click 3
    sleep 0.5
    local keys=()
    for ((i = 0; i < $1; i++)); do keys+=(Down); done
    xdotool key "${keys[@]}" Return
}

# Double-clicks row $1 and expects the browser to receive $2: the list shows that link there.
expect_row_opens() {
    rm -f "$RECEIVED"
    xdotool mousemove --window "$MAIN" 40 "$(row_y "$1")"
    xdotool click --repeat 2 --delay 80 1
    wait_for 10 test -e "$RECEIVED" || fail "row $1 opened nothing, expected $2"
    [ "$(cat "$RECEIVED")" = "$2" ] || fail "row $1 opened $(cat "$RECEIVED"), expected $2"
}

# The tray item that registered last, and the id of its menu item labelled $1.
tray_item() {
    tail -n 1 "$ITEMS"
}

tray_menu_id() {
    gdbus call --session -d "$(tray_item)" -o /MenuBar -m com.canonical.dbusmenu.GetLayout -- 0 -1 '@as []' |
        grep -o "([0-9]*, {[^}]*'label': <'$1'>" | grep -o '^([0-9]*' | tr -d '('
}

# --- Steps -------------------------------------------------------------------------------

step_start() {
    step "start hopmark with a StatusNotifierItem host"
    "$HOPMARK_SETUP" >/dev/null
    set_setting PositionX 1500
    set_setting PositionY 900
    make_fake_browser
    set_setting Browser "$BROWSER"
    printf '"http://alpha.example/"\r\n' >"$(link_folder)Alpha site"
    printf '"http://zulu.example/"\r\n' >"$(link_folder)Zulu"
    : >"$WORK/hopmark.log"
    QT_QPA_PLATFORM=xcb "$HOPMARK" >>"$WORK/hopmark.log" 2>&1 &
    HOPMARK_PID=$!
    find_main
    wait_for 10 test -s "$ITEMS" || fail "no tray icon registered with the host"
}

step_add_link() {
    step "New... from the list's menu, type a title and a URL, Ok"
    choose_from_list_menu 1
    find_window "Add New Item"
    local add=$WINDOW
    xdotool key --window "$add" ctrl+a
    xdotool type --delay 20 "Mid site"
    xdotool key Tab ctrl+a
    xdotool type --delay 20 "http://mid.example/a,b"
    xdotool key Return
    local file
    file="$(link_folder)Mid site"
    wait_for 10 test -e "$file" || fail "no link file written"
    [ "$(od -An -c "$file" | tr -s ' ')" = "$(printf '"http://mid.example/a,b"\r\n' | od -An -c | tr -s ' ')" ] ||
        fail "the link file holds $(od -An -c "$file")"
    wait_for 10 no_visible_window "Add New Item" || fail "the add-link window stayed"
    find_main
    expect_row_opens 2 "http://mid.example/a,b"
}

step_delete_link() {
    step "Delete... removes the selected link"
    # Row 2 is selected by the double click before; the right click over row 1 keeps it.
    choose_from_list_menu 2
    wait_for 10 test ! -e "$(link_folder)Mid site" || fail "the link was not deleted"
    [ -e "$(link_folder)Alpha site" ] || fail "another link went"
    find_main
    expect_row_opens 2 "http://zulu.example/"
}

step_tray() {
    step "the tray menu over D-Bus: Restore brings the hidden window back, Exit ends"
    local labels
    labels=$(gdbus call --session -d "$(tray_item)" -o /MenuBar -m com.canonical.dbusmenu.GetLayout -- 0 -1 '@as []' |
        grep -o "'label': <'[^']*'>" | tr '\n' ' ')
    [ "$labels" = "'label': <'_Restore'> 'label': <'E_xit'> " ] || fail "the tray menu reads $labels"

    # btnHide: 132, 104, 16 x 16.
    xdotool mousemove --window "$MAIN" 140 112 click 1
    wait_for 10 no_visible_window Jumpnest || fail "Minimize did not hide the window"
    gdbus call --session -d "$(tray_item)" -o /MenuBar -m com.canonical.dbusmenu.Event -- \
        "$(tray_menu_id _Restore)" clicked '<0>' 0 >/dev/null
    find_main

    xdotool mousemove --window "$MAIN" 140 112 click 1
    wait_for 10 no_visible_window Jumpnest || fail "Minimize did not hide the window"
    gdbus call --session -d "$(tray_item)" -o /StatusNotifierItem -m org.kde.StatusNotifierItem.Activate 0 0 \
        >/dev/null
    find_main

    gdbus call --session -d "$(tray_item)" -o /MenuBar -m com.canonical.dbusmenu.Event -- \
        "$(tray_menu_id E_xit)" clicked '<0>' 0 >/dev/null
    wait_for 15 sh -c "! kill -0 $HOPMARK_PID" || fail "Exit did not end hopmark"
    local status=0
    wait "$HOPMARK_PID" || status=$?
    HOPMARK_PID=
    [ "$status" -eq 0 ] || fail "hopmark ended with status $status"
    [ "$(setting PositionX)" = 1500 ] || fail "PositionX is $(setting PositionX)"
}

ensure_tools
make_world
start_xvfb
start_tray_host
step_start
step_add_link
step_delete_link
step_tray
echo "PASS"
