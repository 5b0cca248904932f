#!/bin/bash
# Starts the real game on a private X server, checks its window and the title menu, takes a screenshot,
# presses Escape and expects a clean exit. Usage: window_smoke.sh <game> <output folder>
set -uo pipefail
game=$1
out=$2
name="window smoke"
source "$(dirname "$0")/window_lib.sh"
work_folder
start_display

# The player's data folder lies in the run's folder, never the real one.
HOME=$work XDG_DATA_HOME=$work/data LOCALAPPDATA= "$game" >"$work/game.log" 2>&1 &
game_pid=$!

find_window

wait_full_screen

# The title menu is drawn: its selected "Custom Game" button is filled with the accent colour.
import -window root "$out/window.png" || fail "no screenshot"
pixel=$(convert "$out/window.png" -format "%[pixel:p{430,215}]" info:)
case "$pixel" in
"srgb(95,224,210)" | "rgb(95,224,210)") ;;
*) fail "pixel at 430,215 is $pixel, not the selected button's colour" ;;
esac

end_with_escape
echo "window smoke: passed (screenshot $out/window.png)"
