#!/bin/bash
# A second game started with a map link while one runs hands the map over and ends with 0 without a
# window of its own. Usage: window_handover.sh <game> <output folder>
set -uo pipefail
game=$1
out=$2
name="window handover"
source "$(dirname "$0")/window_lib.sh"
work_folder
start_display

# Its own receiver name, so a game running elsewhere on this machine never takes the request.
export QUORVANE_LOCAL_WORKSHOP=1 QUORVANE_WORKSHOP_PILOT=guest
HOME=$work LOCALAPPDATA=$work/first "$game" >"$work/game.log" 2>&1 &
game_pid=$!
find_window

timeout 10 env HOME="$work" LOCALAPPDATA="$work/second" "$game" 'QV1-0-3-0-0-1-0-0' >"$work/second.log" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "the second game ended with $rc, not 0"
[ ! -e "$work/second/Quorvane/startup.log" ] || fail "the second game started instead of handing over"
windows=$(xdotool search --name '^Quorvane$' | wc -l)
[ "$windows" -eq 1 ] || fail "$windows windows titled Quorvane"

end_with_escape
echo "window handover: passed"
