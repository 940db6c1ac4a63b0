#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real hopmark under Xvfb, with a stand-in tray host on a private session bus, driven as
# a user would drive it: New... from the list's menu adds a link, Delete... moves one to the
# trash, Import Books... turns a book's pages and a browser's bookmarks into links, Browser...
# chooses an installed browser from its desktop entry that then opens the links, and the
# tray icon's menu, as a StatusNotifierItem host shows it, restores the hidden window and exits.
# A second start brings the hidden window back and leaves one window and one tray icon.
#
# Usage: e2e_menu.sh HOPMARK HOPMARK_SETUP SOURCE_DIR
#
# Each step is a function; run_steps at the end calls them in order.
set -euo pipefail

HOPMARK=$1
HOPMARK_SETUP=$2
SOURCE_DIR=$3
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"

# --- Helpers -----------------------------------------------------------------------------

# Besides the display tools: a bus of our own, and a Python that can play the tray host.
ensure_bus_tools() {
    command -v dbus-daemon >/dev/null || fail "dbus-daemon is not installed"
    command -v gdbus >/dev/null || fail "gdbus is not installed"
    # The system's Python carries the D-Bus bindings; another python3 may come first on PATH.
    PYTHON=
    local candidate
    for candidate in /usr/bin/python3 python3; do
        if "$candidate" -c 'import dbus, gi' 2>/dev/null; then
            PYTHON=$candidate
            break
        fi
    done
    [ -n "$PYTHON" ] || fail "no python3 with the dbus and gi modules"
}

host_is_up() {
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.NameHasOwner org.kde.StatusNotifierWatcher | grep -q true
}

# A private session bus, and on it the stand-in host, which writes the bus name of every
# item that registers to $ITEMS.
start_tray_host() {
    dbus-daemon --session --nofork --print-address=3 3>"$WORK/bus" >"$WORK/bus.log" 2>&1 &
    track_helper $!
    wait_for 20 test -s "$WORK/bus" || fail "no session bus: $(cat "$WORK/bus.log")"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/bus")
    export DBUS_SESSION_BUS_ADDRESS
    ITEMS="$WORK/items"
    "$PYTHON" "$HERE/fake_tray_host.py" "$ITEMS" >"$WORK/host.log" 2>&1 &
    track_helper $!
    wait_for 20 host_is_up || fail "the tray host did not start: $(cat "$WORK/host.log")"
}

# The list refresh makes a new main window: find it again.
find_main() {
    find_window Jumpnest
    MAIN=$WINDOW
}

# Rows of the list: 1 at y 7, 2 at y 22 (8.25 point rows are 12 to 16 pixels high, so only
# these two points are sure to fall in their rows).
row_y() {
    echo $((15 * $1 - 8))
}

# The list's menu, opened with the right button over row 1, and its item number $1 chosen
# with the keyboard, as the menu has no default item.
choose_from_list_menu() {
    click_at "$MAIN" 40 "$(row_y 1)" 3
    wait_for 10 popup_menu_shown || fail "the list's menu did not open"
    local keys=() i
    for ((i = 0; i < $1; i++)); do keys+=(Down); done
    xdotool key "${keys[@]}" Return
    wait_for 10 no_popup_menu || fail "the list's menu stayed open"
}

# Double-clicks row $1 and expects the browser to receive $2: the list shows that link there.
expect_row_opens() {
    rm -f "$RECEIVED"
    double_click_at "$MAIN" 40 "$(row_y "$1")"
    expect_browser_received "$2"
}

# Expects the list to show exactly the links whose URLs are given, in that order: walks it
# with the keyboard from the first row, opening each with Return, so that no row's height
# is assumed. Past the last row Down stays on it.
expect_list_opens() {
    rm -f "$RECEIVED"
    click_at "$MAIN" 40 "$(row_y 1)"
    xdotool windowfocus --sync "$MAIN" key Home
    local url last=
    for url in "$@"; do
        xdotool key Return
        expect_browser_received "$url"
        xdotool key Down
        last=$url
    done
    xdotool key Return
    expect_browser_received "$last"
}

# The newest tray item that is still on the bus: an icon that went with its window (while a
# file dialog is up, say) registers anew when the window is loaded again.
live_tray_item() {
    local item
    while read -r item; do
        if gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
            -m org.freedesktop.DBus.NameHasOwner "$item" | grep -q true; then
            echo "$item"
            return 0
        fi
    done < <(tac "$ITEMS")
    return 1
}

# How many of the tray items that registered are still on the bus.
live_tray_item_count() {
    local item count=0
    while read -r item; do
        if gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
            -m org.freedesktop.DBus.NameHasOwner "$item" | grep -q true; then
            count=$((count + 1))
        fi
    done <"$ITEMS"
    echo "$count"
}

tray_layout() {
    gdbus call --session -d "$(live_tray_item)" -o /MenuBar -m com.canonical.dbusmenu.GetLayout -- 0 -1 '@as []'
}

tray_labels() {
    tray_layout | grep -o "'label': <'[^']*'>" | tr '\n' ' '
}

tray_menu_id() {
    tray_layout | grep -o "([0-9]*, {[^}]*'label': <'$1'>" | grep -o '^([0-9]*' | tr -d '('
}

tray_menu_reads() {
    [ "$(tray_labels)" = "$1" ]
}

# --- Steps -------------------------------------------------------------------------------

step_start() {
    step "start hopmark with a StatusNotifierItem host"
    make_store 1500 900
    make_fake_browser
    install_browser_entry
    put_link "Alpha site" "http://alpha-site.example/"
    put_link "Zulu" "http://zulu.example/"
    start_hopmark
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
    wait_for_file "$file" || fail "no link file written"
    expect_file_bytes "$file" '"http://mid.example/a,b"\r\n'
    wait_for 10 no_visible_window "Add New Item" || fail "the add-link window stayed"
    find_main
    expect_row_opens 2 "http://mid.example/a,b"
}

step_delete_link() {
    step "Delete... moves the selected link to the trash"
    # Row 2 is selected by the double click before; the right click over row 1 keeps it.
    choose_from_list_menu 2
    wait_for 10 test ! -e "$(link_folder)Mid site" || fail "the link was not deleted"
    [ -e "$(link_folder)Alpha site" ] || fail "another link went"
    expect_file_bytes "$XDG_DATA_HOME/Trash/files/Mid site" '"http://mid.example/a,b"\r\n'
    [ -e "$XDG_DATA_HOME/Trash/info/Mid site.trashinfo" ] || fail "the trash holds no note of where it came from"
    find_main
    expect_row_opens 2 "http://zulu.example/"
}

# A book of three pages, its fourth title empty: the import writes three links and stops.
step_import_book() {
    step "Import Books... from the list's menu, answer the file dialog, the pages become links"
    local book="$WORK/books/three pages.hmb"
    local content='"Alpha","http://alpha.example/","Beta","http://beta.example/","Gamma","http://gamma.example/","","","",""\r\n'
    mkdir -p "$(dirname "$book")"
    printf '%b' "$content" >"$book"

    choose_from_list_menu 4
    find_window "Import Hopmark Book..."
    local dialog=$WINDOW
    # The main window is unloaded while the dialog is up.
    wait_for 10 no_visible_window Jumpnest || fail "the main window stayed during the import dialog"
    # Qt's own dialog starts with the keyboard in its file name box.
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 20 "$book"
    xdotool key Return
    wait_for 10 no_visible_window "Import Hopmark Book..." || fail "the import dialog stayed"

    local folder
    folder=$(link_folder)
    wait_for_file "${folder}Gamma" || fail "the import wrote no link for the third page"
    expect_file_bytes "${folder}Alpha" '"http://alpha.example/"\r\n'
    expect_file_bytes "${folder}Beta" '"http://beta.example/"\r\n'
    expect_file_bytes "${folder}Gamma" '"http://gamma.example/"\r\n'
    local listing
    listing=$(find "$folder" -mindepth 1 -printf '%f\n' | LC_ALL=C sort | tr '\n' '|')
    [ "$listing" = "Alpha|Alpha site|Beta|Gamma|Zulu|" ] || fail "the link folder holds $listing"
    expect_file_bytes "$book" "$content"

    # The import ends with what it added, replaced and left unchanged.
    find_window "Book imported"
    xdotool windowfocus --sync "$WINDOW" key Return
    wait_for 10 no_visible_window "Book imported" || fail "the book's summary stayed"

    # The main window is back with the new titles among the old, in case-insensitive order.
    find_main
    expect_row_opens 1 "http://alpha.example/"
    expect_list_opens "http://alpha.example/" "http://alpha-site.example/" "http://beta.example/" \
        "http://gamma.example/" "http://zulu.example/"
}

# A browser installed as a desktop entry of the user's, with a fixed argument before the URL,
# and nothing installed system-wide.
install_browser_entry() {
    OTHER_BROWSER="$WORK/other browser/the browser"
    mkdir -p "${OTHER_BROWSER%/*}" "$XDG_DATA_HOME/applications" "$WORK/share"
    cp "$SOURCE_DIR/tests/support/fakebrowser.sh" "$OTHER_BROWSER"
    chmod 700 "$OTHER_BROWSER"
    export XDG_DATA_DIRS="$WORK/share"
    printf '%s\n' "[Desktop Entry]" "Type=Application" "Name=Installed Browser" \
        "Exec=\"$OTHER_BROWSER\" --new-window %u" "MimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;" \
        >"$XDG_DATA_HOME/applications/e2e-browser.desktop"
}

step_choose_browser() {
    step "Browser... lists the installed browsers; choosing one makes the list open links in it"
    choose_from_list_menu 3
    find_window "Choose Browser"
    local chooser=$WINDOW
    wait_for 10 no_visible_window Jumpnest || fail "the main window stayed during Browser..."
    # The rows: Default web browser, Installed Browser, the fake browser chosen before (no
    # installed one's, so shown as it is, and selected), Other program...
    xdotool windowfocus --sync "$chooser"
    xdotool key Home Down Return
    wait_for 10 no_visible_window "Choose Browser" || fail "the Browser... window stayed"
    find_main

    local received="$OTHER_BROWSER.argv" fields
    rm -f "$RECEIVED"
    double_click_at "$MAIN" 40 "$(row_y 1)"
    wait_for_file "$received" || fail "the installed browser was not started"
    mapfile -d '' fields <"$received"
    [ "${fields[1]}" = 2 ] && [ "${fields[2]}" = --new-window ] && [ "${fields[3]}" = "http://alpha.example/" ] ||
        fail "the installed browser received ${fields[1]} argument(s): ${fields[*]:2:${fields[1]}}"
    [ ! -e "$RECEIVED" ] || fail "the browser chosen before was started as well"

    # The command line names it as the chosen one, and puts the fake browser back for the
    # steps after this one.
    local links="${HOPMARK%/*}/hopmark-links"
    if [ -x "$links" ]; then
        "$links" browser | grep -qx "\* e2e-browser.desktop	Installed Browser" ||
            fail "hopmark-links browser does not mark the browser chosen: $("$links" browser)"
        "$links" browser --set "$BROWSER" >/dev/null || fail "hopmark-links browser --set failed"
    else
        set_setting Browser "$BROWSER"
    fi
}

# A browser's bookmark file through the same menu item: known by its contents, one summary.
step_import_bookmarks() {
    step "Import Books... takes a browser's bookmark file and tells what it brought in"
    local file="$WORK/books/from a browser.html"
    cat >"$file" <<'HTML'
<!DOCTYPE NETSCAPE-Bookmark-file-1>
<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">
<TITLE>Bookmarks</TITLE>
<H1>Bookmarks Menu</H1>
<DL><p>
    <DT><H3 ADD_DATE="1700000000">Toolbar</H3>
    <DL><p>
        <DT><A HREF="http://delta.example/" ADD_DATE="1700000000">Delta</A>
        <DT><A HREF="javascript:void(0)">Bookmarklet</A>
    </DL><p>
    <DT><A HREF="http://echo.example/">Echo &amp; Co</A>
    <DT><A HREF="http://zulu.example/">Zulu again</A>
</DL><p>
HTML

    choose_from_list_menu 4
    find_window "Import Hopmark Book..."
    local dialog=$WINDOW
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 20 "$file"
    xdotool key Return
    wait_for 10 no_visible_window "Import Hopmark Book..." || fail "the import dialog stayed"

    find_window "Bookmarks imported"
    local box=$WINDOW
    wait_for_file "$(link_folder)Echo & Co" || fail "the import wrote no link for a bookmark"
    expect_file_bytes "$(link_folder)Delta" '"http://delta.example/"\r\n'
    xdotool windowfocus --sync "$box" key Return
    wait_for 10 no_visible_window "Bookmarks imported" || fail "the summary stayed"

    find_main
    expect_list_opens "http://alpha.example/" "http://alpha-site.example/" "http://beta.example/" \
        "http://delta.example/" "http://echo.example/" "http://gamma.example/" "http://zulu.example/"
}

step_tray() {
    step "the tray menu over D-Bus: Restore brings the hidden window back, Exit ends"
    wait_for 10 tray_menu_reads "'label': <'_Restore'> 'label': <'E_xit'> " ||
        fail "the tray menu reads $(tray_labels)"

    # btnHide: 132, 104, 16 x 16.
    click_at "$MAIN" 140 112
    wait_for 10 no_visible_window Jumpnest || fail "Minimize did not hide the window"
    gdbus call --session -d "$(live_tray_item)" -o /MenuBar -m com.canonical.dbusmenu.Event -- \
        "$(tray_menu_id _Restore)" clicked '<0>' 0 >/dev/null
    find_main

    click_at "$MAIN" 140 112
    wait_for 10 no_visible_window Jumpnest || fail "Minimize did not hide the window"
    gdbus call --session -d "$(live_tray_item)" -o /StatusNotifierItem -m org.kde.StatusNotifierItem.Activate 0 0 \
        >/dev/null
    find_main

    gdbus call --session -d "$(live_tray_item)" -o /MenuBar -m com.canonical.dbusmenu.Event -- \
        "$(tray_menu_id E_xit)" clicked '<0>' 0 >/dev/null
    wait_for_exit
    [ "$HOPMARK_STATUS" -eq 0 ] || fail "hopmark ended with status $HOPMARK_STATUS"
    [ "$(setting PositionX)" = 1500 ] || fail "PositionX is $(setting PositionX)"
}

# The second copy asks the first to show its window and ends at once: one window, one icon.
step_second_start() {
    step "a second start brings the hidden window back and ends with status 0"
    # btnHide: 132, 104, 16 x 16.
    click_at "$MAIN" 140 112
    wait_for 10 no_visible_window Jumpnest || fail "Minimize did not hide the window"
    local status=0
    QT_QPA_PLATFORM=xcb timeout 20 "$HOPMARK" >>"$WORK/hopmark.log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || fail "the second start ended with status $status"
    find_main
    kill -0 "$HOPMARK_PID" || fail "the first copy ended"
    local windows
    windows=$(xdotool search --name "$(title_pattern Jumpnest)" | wc -l)
    [ "$windows" -eq 1 ] || fail "$windows main windows"
    [ "$(live_tray_item_count)" -eq 1 ] || fail "$(live_tray_item_count) tray icons"
}

run_steps() {
    ensure_tools
    ensure_bus_tools
    make_world
    start_xvfb
    start_tray_host
    step_start
    step_add_link
    step_delete_link
    step_import_book
    step_import_bookmarks
    step_choose_browser
    step_second_start
    step_tray
    pass
}

run_steps
