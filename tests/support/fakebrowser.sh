#!/bin/sh
# SPDX-License-Identifier: MIT
# The tests' fake browser: it writes down how it was started, then ends. Its record, "$0.argv",
# holds these fields, each ended by a NUL: the path it was started as, the count of its
# arguments, each argument, its process id, its session id and what its standard input is.
# The record appears only once it is whole. Then it waits FAKE_BROWSER_SECONDS (a browser that
# keeps running) and ends with the status FAKE_BROWSER_STATUS gives; without them, at once with 0.
record="$0.argv"
{
    printf '%s\0' "$0" "$#" "$@"
    printf '%s\0' "$$" "$(sed 's/.*) //' "/proc/$$/stat" | cut -d' ' -f4)" "$(readlink "/proc/$$/fd/0")"
} >"$record.part" && mv "$record.part" "$record"
sleep "${FAKE_BROWSER_SECONDS:-0}"
exit "${FAKE_BROWSER_STATUS:-0}"
