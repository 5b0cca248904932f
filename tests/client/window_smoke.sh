#!/bin/bash
# Starts the real game on a private X server, checks its window and the title menu, takes a screenshot,
# presses Escape and expects a clean exit. Usage: window_smoke.sh <game> <output folder>
set -uo pipefail
game=$1
out=$2
mkdir -p "$out"
rm -rf "$out"/run.*
work=$(mktemp -d "$out/run.XXXXXX")
fail() {
    echo "window smoke: $*" >&2
    [ -f "$work/game.log" ] && tail -n 30 "$work/game.log" >&2
    exit 1
}

# A display of our own, picked by the server itself so parallel runs never collide.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$game_pid" 2>/dev/null; kill "$xvfb" 2>/dev/null; wait 2>/dev/null' EXIT
game_pid=
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$work/display")

# The player's data folder lies in the run's folder, never the real one.
HOME=$work XDG_DATA_HOME=$work/data LOCALAPPDATA= "$game" >"$work/game.log" 2>&1 &
game_pid=$!

wid=$(timeout 20 xdotool search --sync --name '^Quorvane$' | head -n1)
[ -n "$wid" ] || fail "no window titled Quorvane appeared"

# Borderless windowed: the window covers the whole screen.
geometry=
for _ in $(seq 50); do
    geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
    [ "$geometry" = 1280x720 ] && break
    sleep 0.1
done
[ "$geometry" = 1280x720 ] || fail "window is $geometry, not the full 1280x720 screen"

# The title menu is drawn: its selected "Custom Game" button is filled with the accent colour.
sleep 0.5
import -window root "$out/window.png" || fail "no screenshot"
pixel=$(convert "$out/window.png" -format "%[pixel:p{430,215}]" info:)
case "$pixel" in
"srgb(95,224,210)" | "rgb(95,224,210)") ;;
*) fail "pixel at 430,215 is $pixel, not the selected button's colour" ;;
esac

xdotool windowfocus --sync "$wid" key Escape
for _ in $(seq 200); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after Escape"
wait "$game_pid"
rc=$?
game_pid=
[ "$rc" -eq 0 ] || fail "the game ended with exit code $rc"
echo "window smoke: passed (screenshot $out/window.png)"
