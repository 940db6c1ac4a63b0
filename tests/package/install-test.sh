#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as a user meets it, in a fresh Debian 12 root made with debootstrap: apt
# installs the local .deb with its dependencies from Debian's archive, the desktop entry's
# command starts the program (setup runs on the first start) with its window up under Xvfb,
# a newer build installs over it and keeps the user's settings and links, and `apt remove`
# takes away every file of the package and none of the user's.
#
# Not part of the test suite: it needs root, debootstrap and Debian's archive, and takes
# minutes. Build the package first (README, "Debian package").
#
# Usage: tests/package/install-test.sh [--newer NEWER_DEB] [--cache-dir DIR] [--keep] DEB
#   --newer DEB      the build to upgrade to; without it, a copy of DEB whose version gets
#                    the suffix +test1, repacked with dpkg-deb;
#   --cache-dir DIR  where debootstrap keeps the packages it fetched, for the next run;
#   --keep           leaves the root in place and prints where it is.
# The archive is $MIRROR (Debian's own by default); a proxy is taken from http_proxy.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
mirror=${MIRROR:-http://deb.debian.org/debian}
suite=bookworm
newer=""
cache_dir=""
keep=false

usage() {
    sed -n 's/^# \{0,1\}//; /^Usage:/,/^The archive/p' "$0" >&2
    exit 2
}

while [ $# -gt 0 ]; do
    case $1 in
    --newer) newer=$(realpath "$2") && shift 2 ;;
    --cache-dir) cache_dir=$(realpath "$2") && shift 2 ;;
    --keep) keep=true && shift ;;
    -h | --help) usage ;;
    -*) usage ;;
    *) break ;;
    esac
done
[ $# -eq 1 ] || usage
deb=$(realpath "$1")
[ -f "$deb" ] || { echo "no such package: $1" >&2; exit 2; }

if [ "$(id -u)" -ne 0 ]; then
    again=()
    [ -z "$newer" ] || again+=(--newer "$newer")
    [ -z "$cache_dir" ] || again+=(--cache-dir "$cache_dir")
    ! $keep || again+=(--keep)
    exec sudo --preserve-env=MIRROR,http_proxy,https_proxy "$0" "${again[@]}" "$deb"
fi
for tool in debootstrap dpkg-deb unshare chroot; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/deps.sh --package" >&2; exit 1; }
done

work=$(mktemp -d)
root="$work/root"
cleanup() {
    # The mounts lived in a mount namespace of their own and are gone with it; refuse to
    # remove a root that still has one, all the same.
    if $keep; then
        echo "the root stays in $root"
    elif findmnt -rn -o TARGET | grep -q "^$work/"; then
        echo "a mount is left under $work: not removed" >&2
    else
        rm -rf --one-file-system "$work"
    fi
}
trap cleanup EXIT

echo "--- debootstrap $suite into a new root"
debootstrap --variant=minbase ${cache_dir:+--cache-dir="$cache_dir"} "$suite" "$root" "$mirror" \
    >"$work/debootstrap.log" 2>&1 || { tail -n 30 "$work/debootstrap.log" >&2; exit 1; }
echo "deb $mirror $suite main" >"$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"

# The newer build: the same files under a higher version, unless one was given.
version=$(dpkg-deb -f "$deb" Version)
if [ -z "$newer" ]; then
    echo "--- repack the package as $version+test1"
    dpkg-deb -R "$deb" "$work/repack"
    sed -i "s/^Version: .*/Version: $version+test1/" "$work/repack/DEBIAN/control"
    newer="$work/hopmark_${version}+test1.deb"
    dpkg-deb --root-owner-group -b "$work/repack" "$newer" >/dev/null
fi

test_dir="$root/opt/package-test"
mkdir -p "$test_dir"
cp "$deb" "$test_dir/hopmark.deb"
cp "$newer" "$test_dir/hopmark-newer.deb"
cp "$here/in-root.sh" "$here/../e2e/lib.sh" "$test_dir/"

echo "--- in the root"
# shellcheck disable=SC2016 # expanded by the inner shell
unshare --mount --propagation private --fork -- bash -c '
    set -e
    mount --rbind /dev "$1/dev"
    mount -t proc proc "$1/proc"
    mount -t tmpfs tmpfs "$1/tmp"
    exec chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        http_proxy="${http_proxy:-}" https_proxy="${https_proxy:-}" \
        bash /opt/package-test/in-root.sh "$2" "$3"
' bash "$root" "$version" "$(dpkg-deb -f "$newer" Version)"
