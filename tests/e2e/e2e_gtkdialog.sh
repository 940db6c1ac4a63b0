#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The book location under Qt's GTK platform theme, whose file dialogs are GTK's own: a new
# book is named in the export location dialog's name field, and OK writes it there.
#
# Usage: e2e_gtkdialog.sh HOPMARK HOPMARK_SETUP SOURCE_DIR
#
# Each step is a function; run_steps at the end calls them in order.
set -euo pipefail

HOPMARK=$1
HOPMARK_SETUP=$2
SOURCE_DIR=$3
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# --- Helpers -----------------------------------------------------------------------------

ensure_gtk_theme() {
    local plugin
    plugin=$(find /usr/lib -path '*qt6/plugins/platformthemes/libqgtk3.so' 2>/dev/null | head -n 1)
    if [ -z "$plugin" ]; then
        "$SOURCE_DIR/scripts/deps.sh" --test
    fi
}

# The visible window titled $1 other than $2; sets WINDOW. The export window and its location
# dialog have the same title.
find_other_window() {
    local window tries=200
    while [ "$tries" -gt 0 ]; do
        for window in $(xdotool search --onlyvisible --name "$(title_pattern "$1")" 2>/dev/null); do
            if [ "$window" != "$2" ]; then
                WINDOW=$window
                return 0
            fi
        done
        tries=$((tries - 1))
        sleep 0.1
    done
    fail "no second window \"$1\" appeared"
}

# --- Steps -------------------------------------------------------------------------------

step_start() {
    step "start hopmark with the GTK platform theme"
    make_store 1500 900
    # No desktop is named; the theme is asked for by name, as a user of GNOME or Xfce has it.
    export QT_QPA_PLATFORMTHEME=gtk3
    # GTK would wait for an accessibility bus that is not there.
    export NO_AT_BRIDGE=1
    # No dconf service on the private bus: GTK keeps its settings in memory.
    export GSETTINGS_BACKEND=memory
    start_hopmark
    find_window Jumpnest
    MAIN=$WINDOW
}

step_open_export_window() {
    step "Export Books... from the list's menu"
    # The list's menu: its fifth item, chosen with the keyboard. The list is empty, so
    # Delete... is greyed and the keys pass over it.
    click_at "$MAIN" 40 7 3
    wait_for 10 popup_menu_shown || fail "the list's menu did not open"
    xdotool key Down Down Down Down Return
    find_window "Export Book..."
    EXPORTER=$WINDOW
    # T1: twips 1200, 240, so 80, 16 pixels; U1 24 pixels below. OK has the focus at first.
    click_at "$EXPORTER" 150 25
    xdotool type --delay 20 "Home"
    click_at "$EXPORTER" 150 49
    xdotool type --delay 20 "http://home.example/"
}

step_name_a_new_book() {
    step "the book location dialog takes a new name in its name field"
    # btnMore: twips 3960, 4590, 255 x 255, so 264, 306, 17 x 17 pixels.
    click_at "$EXPORTER" 272 314
    find_other_window "Export Book..." "$EXPORTER"
    local dialog=$WINDOW
    # GTK's save dialog starts with the keyboard in its name field.
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 30 "new friends.hmb"
    # Return right after the typing is not yet taken as Save (GTK looks at the typed name in
    # the background first); a user presses it again, as this does while the dialog is up.
    local tries
    for tries in 1 2 3 4 5; do
        xdotool key Return
        wait_for 2 no_second_window "$EXPORTER" && return 0
    done
    fail "the location dialog stayed"
}

no_second_window() {
    local window
    for window in $(xdotool search --onlyvisible --name "$(title_pattern "Export Book...")" 2>/dev/null); do
        [ "$window" = "$1" ] || return 1
    done
}

step_ok_writes_the_book() {
    step "OK in the export window writes the book under the new name"
    find_window Jumpnest
    # OKButton: twips 1200, 4920, 1215 x 375, so 80, 328, 81 x 25 pixels.
    click_at "$EXPORTER" 120 340
    local book="$HOME/new friends.hmb"
    wait_for_file "$book" || fail "no book written; the home folder holds: $(ls "$HOME")"
    expect_file_bytes "$book" '"Home","http://home.example/","","","","","","","",""\r\n'
}

run_steps() {
    ensure_tools
    ensure_gtk_theme
    make_world
    start_xvfb
    step_start
    step_open_export_window
    step_name_a_new_book
    step_ok_writes_the_book
    pass
}

run_steps
