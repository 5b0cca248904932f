#!/bin/bash
# Measures the CPU time the game uses while it shows the title menu and nothing moves, over 20 seconds
# on a private X server, next to a plain raylib loop at 60 frames a second. A measurement, not a test.
# Usage: bench/idle_cpu.sh [build folder] [seconds] [screen size, 1280x720 by default]
set -uo pipefail
build=${1:-build}
seconds=${2:-20}
screen_size=${3:-1280x720}
game=$build/game
plain=$build/bench/plain_loop
[ -x "$game" ] && [ -x "$plain" ] || {
    echo "idle cpu: build the game and bench/plain_loop first ($game, $plain)" >&2
    exit 1
}
out=$(mktemp -d)
name="idle cpu"
source "$(dirname "$0")/../tests/client/window_lib.sh"
work_folder
start_display
ticks=$(getconf CLK_TCK)

# User plus system CPU ticks of a process so far.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# Runs the program, lets it settle, and prints its CPU use over the window as percent of one core.
measure() { # program, window title
    xdotool mousemove 2 2
    LOCALAPPDATA=$work/appdata HOME=$work "$1" >"$work/game.log" 2>&1 &
    game_pid=$!
    timeout 20 xdotool search --sync --name "^$2\$" >/dev/null || fail "no window titled $2 appeared"
    sleep 3
    local before after
    before=$(cpu_ticks "$game_pid")
    sleep "$seconds"
    after=$(cpu_ticks "$game_pid")
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null
    game_pid=
    awk -v t=$((after - before)) -v hz="$ticks" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }'
}

mkdir -p "$work/appdata"
idle=$(measure "$game" Quorvane)
reference=$(measure "$plain" "Plain loop")
echo "screen ${screen_size}, software OpenGL of Xvfb"
echo "idle title menu: ${idle} % of one core over ${seconds} s"
echo "plain raylib loop at 60 fps: ${reference} % of one core over ${seconds} s"
awk -v i="$idle" 'BEGIN { exit !(i < 2) }' && echo "idle game under 2 %: yes" || echo "idle game under 2 %: NO"
rm -rf "$out"
