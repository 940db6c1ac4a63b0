#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The install test's steps inside the fresh root (install-test.sh puts this file, lib.sh and
# the two packages in its folder and runs it as root in the chroot). The user's part runs as
# an ordinary user with a real home: this script again, as "user STEP".
#
# Usage: in-root.sh VERSION NEWER_VERSION
#        in-root.sh user first-start | later-start | add-link
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
user=tester
id=io.github.hopmark.hopmark
entry=/usr/share/applications/$id.desktop

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# --- As the user ---------------------------------------------------------------------------

# Starts the desktop entry's command as the desktop would, with no terminal, under a private
# Xvfb; expects the main window, and closes it with its close button.
start_from_entry() {
    local exec
    exec=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ %[fFuUdDnNickvm]//g')
    [ -n "$exec" ] || fail "$entry has no Exec line"
    eval "COMMAND=($exec)"
    WORK=$(mktemp -d)
    start_xvfb
    : >"$WORK/hopmark.log"
    QT_QPA_PLATFORM=xcb "${COMMAND[@]}" >>"$WORK/hopmark.log" 2>&1 </dev/null &
    # shellcheck disable=SC2034 # read by lib.sh
    HOPMARK_PID=$!
    find_window Jumpnest
    xwininfo -id "$WINDOW" | grep -q "Map State: IsViewable" || fail "the window is not mapped"
    echo "the window is up at $(window_geometry "$WINDOW")"
    # btnDie: 148, 104, 16 x 16.
    click_at "$WINDOW" 156 112
    wait_for_exit
    [ "$HOPMARK_STATUS" -eq 0 ] || fail "hopmark ended with status $HOPMARK_STATUS: $(cat "$WORK/hopmark.log")"
}

user_step() {
    # shellcheck source-path=SCRIPTDIR source=../e2e/lib.sh
    source "$here/lib.sh"
    cd "$HOME"
    SETTINGS="$HOME/.config/Ormond Software/Hopmark.conf"
    case $1 in
    first-start)
        [ ! -e "$SETTINGS" ] || fail "settings before the first start"
        start_from_entry
        [ -f "$SETTINGS" ] || fail "the first start made no settings"
        [ -d "$(XDG_CONFIG_HOME=$HOME/.config link_folder)" ] || fail "the first start made no link folder"
        ;;
    add-link)
        hopmark-links add "Debian" "https://www.debian.org/" || fail "hopmark-links add failed"
        # Something in the trash that the package must never touch.
        local trash="$HOME/.local/share/Trash"
        mkdir -p "$trash/files" "$trash/info"
        printf '"https://example.org/old"\r\n' >"$trash/files/Old link"
        printf '[Trash Info]\nPath=%s\nDeletionDate=2024-06-01T12:00:00\n' \
            "$(XDG_CONFIG_HOME=$HOME/.config link_folder)Old%20link" >"$trash/info/Old link.trashinfo"
        ;;
    later-start)
        start_from_entry
        [ "$(hopmark-links list)" = Debian ] || fail "the links after the upgrade: $(hopmark-links list)"
        ;;
    *) fail "no user step $1" ;;
    esac
}

if [ "${1:-}" = user ]; then
    user_step "$2"
    exit 0
fi

# --- As root -------------------------------------------------------------------------------

version=$1
newer_version=$2
export DEBIAN_FRONTEND=noninteractive

# The user's steps run in a network namespace of their own: the program needs no network,
# and its display and sockets meet nothing of the machine the test runs on.
as_user() {
    unshare --net -- runuser -u "$user" -- env HOME="/home/$user" bash "$here/in-root.sh" user "$1"
}

# Every file, folder and link of the user's home, with its kind, mode, time and content.
home_state() {
    (cd "/home/$user" && find . -printf '%p %y %m %T@\n' | sort &&
        find . -type f -print0 | sort -z | xargs -0 -r sha256sum)
}

installed_version() {
    dpkg-query -W -f='${db:Status-Abbrev}${Version}' hopmark 2>/dev/null || true
}

echo "--- apt installs the package and what it needs"
apt-get update -qq
apt-get install -y -qq "$here/hopmark.deb" >/tmp/apt.log 2>&1 || fail "apt install: $(cat /tmp/apt.log)"
[ "$(installed_version)" = "ii $version" ] || fail "hopmark is $(installed_version)"
for program in hopmark hopmark-setup hopmark-links; do
    [ -x "/usr/bin/$program" ] || fail "no /usr/bin/$program"
    ! ldd "/usr/bin/$program" | grep "not found" || fail "$program misses a library"
done
[ "$(env -u DISPLAY hopmark --version)" = "hopmark ${version%%[+~-]*}" ] ||
    fail "hopmark --version says $(hopmark --version), the package is $version"
echo "installed $version; $(grep -c '^Setting up' /tmp/apt.log) packages set up"

echo "--- the test's own tools: Xvfb, xdotool, xwininfo"
apt-get install -y -qq --no-install-recommends xvfb xdotool x11-utils >/tmp/apt.log 2>&1 ||
    fail "apt install: $(cat /tmp/apt.log)"
useradd --create-home --shell /bin/bash "$user"

echo "--- the desktop entry starts it; the first start sets up"
as_user first-start
as_user add-link
before=$(home_state)

echo "--- a newer build installs over it"
apt-get install -y -qq "$here/hopmark-newer.deb" >/tmp/apt.log 2>&1 || fail "apt install: $(cat /tmp/apt.log)"
[ "$(installed_version)" = "ii $newer_version" ] || fail "hopmark is $(installed_version)"
[ "$(home_state)" = "$before" ] || fail "the upgrade changed the home: $(diff <(echo "$before") <(home_state))"
as_user later-start
before=$(home_state)

echo "--- apt remove takes every file of the package and none of the user's"
dpkg -L hopmark >/tmp/files
apt-get remove -y -qq hopmark >/tmp/apt.log 2>&1 || fail "apt remove: $(cat /tmp/apt.log)"
status=$(installed_version)
case $status in "" | un* | pn*) ;; *) fail "hopmark is still $status" ;; esac
while read -r path; do
    [ "$path" != /. ] || continue
    [ -e "$path" ] || [ -L "$path" ] || continue
    # A folder stays where another package has it too.
    if [ -d "$path" ] && [ ! -L "$path" ] && dpkg -S "$path" >/dev/null 2>&1; then
        continue
    fi
    fail "$path is left behind"
done </tmp/files
left=$(find / -xdev \( -path /proc -o -path /dev -o -path /tmp -o -path /home -o -path "$here" \) -prune \
    -o -iname '*hopmark*' -print)
[ -z "$left" ] || fail "files left behind: $left"
[ "$(home_state)" = "$before" ] || fail "apt remove changed the home: $(diff <(echo "$before") <(home_state))"
echo "removed; $(wc -l </tmp/files) paths of the package checked"
echo "PASS"
