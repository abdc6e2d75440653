#!/bin/sh
# The crash test of the save that writes the table in place, with as many
# kills as the test of the save that renames a new file over it.
exec "$(dirname "$0")/crash_safety.sh" "$1" "$2" "${BIPIT_CRASH_KILLS:-120}" in-place
