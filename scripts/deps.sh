#!/usr/bin/env bash
# Installs the Debian packages Hopmark needs to build, run and test, when any is missing.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    clang libclang-rt-14-dev
    qt6-base-dev qt6-svg-dev qt6-qpa-plugins libqt6svg6
    fonts-liberation
    xvfb xdotool x11-utils xdg-utils
    dbus-daemon libglib2.0-bin python3 python3-dbus python3-gi
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
