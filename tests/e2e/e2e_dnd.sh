#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drag and drop between the real hopmark and another program under Xvfb, through the X
# server's drag and drop protocol (XDND), the pointer moved by xdotool as a user's hand: a
# link dragged from the other program onto the list is added, and a title dragged out of the
# list gives the other program its URL.
#
# Usage: e2e_dnd.sh HOPMARK HOPMARK_SETUP SOURCE_DIR DNDPEER
set -euo pipefail

HOPMARK=$1
HOPMARK_SETUP=$2
SOURCE_DIR=$3
DNDPEER=$4
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# The main window opens at 100, 60 (1500 and 900 twips); its list is 169 x 100 pixels.
LIST_X=180
LIST_Y=110

# Presses the left button at $1, $2 on the screen, moves the pointer to $3, $4 in steps, as a
# hand does, and lets go there.
drag_on_screen() {
    local from_x=$1 from_y=$2 to_x=$3 to_y=$4 i
    xdotool mousemove "$from_x" "$from_y"
    sleep 0.2
    xdotool mousedown 1
    for i in 1 2 3 4 5 6 7 8 9 10; do
        sleep 0.1
        xdotool mousemove $((from_x + (to_x - from_x) * i / 10)) $((from_y + (to_y - from_y) * i / 10))
    done
    # A last small move over the target, so that it has its position before the drop.
    sleep 0.3
    xdotool mousemove $((to_x + 2)) $((to_y + 2))
    sleep 0.3
    xdotool mouseup 1
}

start_peer() {
    "$DNDPEER" "$@" >"$WORK/peer.out" 2>"$WORK/peer.log" &
    PEER_PID=$!
    track_helper "$PEER_PID"
}

step_provision() {
    step "provision a store with one link"
    make_store 1500 900
    put_link "Alpha" "http://alpha.example/two words"
}

step_start() {
    step "start hopmark"
    start_hopmark
    find_window Jumpnest
    expect_geometry "100 60 169 124"
}

# text/x-moz-url is what browsers give first, but Qt on X11 offers its drop target no such
# format; _NETSCAPE_URL carries the same URL and title there.
step_drop_in() {
    step "a link dragged from another program onto the list is added"
    start_peer source 500 100 _NETSCAPE_URL 'https://www.debian.org/\nDebian – the OS'
    find_window "Drag source"
    drag_on_screen 600 175 "$LIST_X" "$LIST_Y"
    local link
    link="$(link_folder)Debian – the OS"
    wait_for_file "$link" 10 || fail "no link \"$link\" after the drop, only: $(ls "$(link_folder)")"
    expect_file_bytes "$link" '"https://www.debian.org/"\r\n'
    wait_for 5 grep -q "drag ended: copied" "$WORK/peer.out" || fail "the source saw no drop: $(cat "$WORK/peer.out")"
    stop_process "$PEER_PID"
}

step_drop_uri_list() {
    step "a URI list without a title: the host is the title, and a taken one gets a number"
    put_link "example.org" "http://taken.example/"
    start_peer source 500 100 text/uri-list 'https://example.org/page\r\n'
    find_window "Drag source"
    drag_on_screen 600 175 "$LIST_X" "$LIST_Y"
    wait_for_file "$(link_folder)example.org (2)" 10 || fail "no link \"example.org (2)\" after the drop, only: $(ls "$(link_folder)")"
    expect_file_bytes "$(link_folder)example.org (2)" '"https://example.org/page"\r\n'
    expect_file_bytes "$(link_folder)example.org" '"http://taken.example/"\r\n'
    stop_process "$PEER_PID"
}

# The list is in case-insensitive order; "Alpha" is its first row.
step_drag_out() {
    step "a title dragged out of the list gives the other program its URL"
    find_window Jumpnest
    start_peer target 500 400
    find_window "Drop target"
    drag_on_screen 140 67 600 475
    wait_for 10 grep -q '^END$' "$WORK/peer.out" || fail "nothing was dropped on the target: $(cat "$WORK/peer.out")"
    grep -q $'^text/uri-list\thttp://alpha.example/two%20words' "$WORK/peer.out" ||
        fail "the drop carried no URI list of the link: $(cat "$WORK/peer.out")"
    grep -q $'^text/plain\thttp://alpha.example/two words$' "$WORK/peer.out" ||
        fail "the drop carried no URL as text: $(cat "$WORK/peer.out")"
    grep -q $'^_NETSCAPE_URL\thttp://alpha.example/two%20words\\\\nAlpha$' "$WORK/peer.out" ||
        fail "the drop carried no title: $(cat "$WORK/peer.out")"
    # Dragged out, the link stays.
    expect_file_bytes "$(link_folder)Alpha" '"http://alpha.example/two words"\r\n'
}

run_steps() {
    ensure_tools
    make_world
    start_xvfb
    step_provision
    step_start
    step_drop_in
    step_drop_uri_list
    step_drag_out
    pass
}

run_steps
