#!/bin/sh
# SPDX-License-Identifier: MIT
# The tests' fake browser: it writes down how it was started, then ends. Its record, "$0.argv",
# holds these fields, each ended by a NUL: the path it was started as, the count of its
# arguments, each argument, its process id, its session id and what its standard input is.
# The record appears only once it is whole. Then it waits FAKE_BROWSER_SECONDS (a browser that
# keeps running) and ends with the status FAKE_BROWSER_STATUS gives; without them, at once with 0.
# With FAKE_BROWSER_LOG naming a folder, every start also leaves its record there, under a name
# of its own that sorts in the order of the starts: its start time since boot (in clock ticks)
# and its process id.
record="$0.argv"
write_record() {
    printf '%s\0' "$0" "$#" "$@"
    printf '%s\0' "$$" "$(sed 's/.*) //' "/proc/$$/stat" | cut -d' ' -f4)" "$(readlink "/proc/$$/fd/0")"
}
if [ -n "${FAKE_BROWSER_LOG:-}" ]; then
    logged="$FAKE_BROWSER_LOG/$(printf '%020d-%010d' "$(sed 's/.*) //' "/proc/$$/stat" | cut -d' ' -f20)" "$$")"
    write_record "$@" >"$logged.part" && mv "$logged.part" "$logged"
fi
write_record "$@" >"$record.part" && mv "$record.part" "$record"
sleep "${FAKE_BROWSER_SECONDS:-0}"
exit "${FAKE_BROWSER_STATUS:-0}"
