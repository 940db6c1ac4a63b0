#!/usr/bin/env bash
# Installs the Debian packages Hopmark needs, when any is missing.
#
# Usage: scripts/deps.sh [--test | --package] [PACKAGE...]
#   without options: what building and running need;
#   --test:          also what the tests need;
#   --package:       also what the tests need (they run while the package builds) and what
#                    builds, checks and install-tests the Debian package;
#   PACKAGE...:      also these (a script's own tools).
set -euo pipefail

# Building and running; the running copy speaks to the X server itself to pass a later
# start's start-up id on.
run_packages=(
    g++ cmake ninja-build pkg-config libxml2-dev libxcb1-dev libicu-dev libfontconfig-dev
    qt6-base-dev qt6-svg-dev qt6-qpa-plugins libqt6svg6
    fonts-liberation xdg-utils
)

# The tests: a display, a window manager that honours start-up ids, strace to watch a
# second start's connections, a stand-in tray host on a private bus, the validators of the desktop
# entry and the metainfo, man to render the manual pages, the X libraries the benchmark's
# driver watches and clicks with, clang's fuzzer and sanitizer runtimes, and Qt's GTK platform
# theme, whose file dialogs are GTK's own.
test_packages=(
    xvfb xdotool x11-utils openbox strace
    clang libclang-rt-14-dev
    libxcb1-dev libxcb-damage0-dev libxcb-xtest0-dev
    dbus-daemon libglib2.0-bin python3 python3-dbus python3-gi
    desktop-file-utils appstream man-db
    qt6-gtk-platformtheme
)

# The Debian package: its build, lintian, and the install test's fresh root.
package_packages=(
    debhelper dpkg-dev fakeroot lintian debootstrap
)

packages=("${run_packages[@]}")
case "${1:-}" in
--test)
    packages+=("${test_packages[@]}")
    shift
    ;;
--package)
    packages+=("${test_packages[@]}" "${package_packages[@]}")
    shift
    ;;
esac
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
# sudo clears the environment, so the variable goes through env on the far side.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
