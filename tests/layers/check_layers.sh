#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The folders of src/ are layers: each includes only from itself and the folders below it, so
# the program reads from the bottom up. Also, the program is for one platform, Linux: no file
# branches on the operating system, and none is named for a platform.
#
# Usage: check_layers.sh SRC_DIR
set -euo pipefail

SRC=${1:?usage: check_layers.sh SRC_DIR}

# What each folder may include from besides itself; "main" is src/main.cpp. A new folder must be
# placed here before it is used.
declare -A BELOW=(
    [storage]=""
    [services]="storage"
    [windows]="services storage"
    [cli]="services storage"
    [setup]="services storage"
    [main]="windows services storage"
)

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

folder_of_file() {
    local relative=${1#"$SRC"/}
    if [[ $relative == */* ]]; then echo "${relative%%/*}"; else echo main; fi
}

sources=()
while IFS= read -r -d '' file; do
    sources+=("$file")
done < <(find "$SRC" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

# Includes are flat ("x.h"): a name must say which folder it comes from.
declare -A HOME_OF=()
for file in "${sources[@]}"; do
    name=${file##*/}
    folder=$(folder_of_file "$file")
    [[ -v BELOW[$folder] ]] || fail "src/$folder is not among the layers this check knows"
    if [[ -v HOME_OF[$name] && ${HOME_OF[$name]} != "$folder" ]]; then
        fail "$name is in both src/${HOME_OF[$name]} and src/$folder"
    fi
    HOME_OF[$name]=$folder
done

declare -A EDGES=()
for file in "${sources[@]}"; do
    folder=$(folder_of_file "$file")
    while IFS= read -r included; do
        [[ -v HOME_OF[$included] ]] || continue # Qt's generated files, system headers
        target=${HOME_OF[$included]}
        [[ $target == "$folder" ]] && continue
        EDGES[$folder]+=" $target"
        if [[ " ${BELOW[$folder]:-} " != *" $target "* ]]; then
            fail "${file#"$SRC"/} includes $included from src/$target, which is not below src/$folder"
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done

# Whatever the table says: no two folders include each other, directly or through others.
reaches() {
    local from=$1 to=$2 seen=" $1 " queue=("$1") next
    while ((${#queue[@]})); do
        next=${queue[0]}
        queue=("${queue[@]:1}")
        for step in ${EDGES[$next]:-}; do
            [[ $step == "$to" ]] && return 0
            [[ $seen == *" $step "* ]] && continue
            seen+="$step "
            queue+=("$step")
        done
    done
    return 1
}
for folder in "${!EDGES[@]}"; do
    for target in $(tr ' ' '\n' <<<"${EDGES[$folder]}" | sort -u); do
        if reaches "$target" "$folder"; then
            fail "src/$folder includes from src/$target, which includes from src/$folder back"
        fi
    done
done

# No file branches on the operating system or is named for one.
os_macros='Q_OS_[A-Z0-9_]+|_WIN32|_WIN64|WIN32|__linux__|__linux|__gnu_linux__|__APPLE__|__MACH__|__unix__|__unix|__FreeBSD__'
for file in "${sources[@]}"; do
    case ${file##*/} in
    *_posix.* | *_windows.* | *_linux.* | *_win.* | *_mac.* | *_xdg.* | *_unix.*)
        fail "${file#"$SRC"/} is named for a platform"
        ;;
    esac
    while IFS= read -r line; do
        fail "${file#"$SRC"/}:$line branches on the operating system"
    done < <(grep -nE "^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif|elifdef|elifndef)\b.*\b($os_macros)\b" "$file" |
        cut -d: -f1)
done

if ((failures)); then
    echo "$failures fault(s) in the layers of $SRC" >&2
    exit 1
fi
echo "The folders of $SRC are layers, and no file branches on the operating system."
