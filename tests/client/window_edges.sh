#!/bin/bash
# The game at the edges of its window: a planet stepper held for about two seconds reaches the count its
# timing gives; a window destroyed from outside (in the title menu and in a running match) ends the game within a
# few seconds with exit code 0 and releases the hand-over socket; a display that dies under a running game
# ends it with exit code 1 and a reason on standard error, never an abort.
# Usage: window_edges.sh <game> <output folder>
set -uo pipefail
game=$1
out=$2
name="window edges"
source "$(dirname "$0")/window_lib.sh"
work_folder
start_display

# Its own receiver name, so a game running elsewhere on this machine never takes a request.
export QUORVANE_LOCAL_WORKSHOP=1 QUORVANE_WORKSHOP_PILOT=guest

start_game() {
    HOME=$work LOCALAPPDATA=$work/$1 "$game" >"$work/game.log" 2>"$work/game.err" &
    game_pid=$!
    find_window
    wait_full_screen
}

# The planets count on the setup page, as a fingerprint of its label's pixels.
count_label() {
    x_retry import -window root -crop 122x48+727+352 +repage "rgb:$work/label.rgb" || fail "no shot of the label"
    md5sum <"$work/label.rgb"
}

# Held from 7, the planets "+" steps at once, at 0.5 s, every 200 ms to 1.5 s and every 100 ms after: 18
# after a hold of 1.95 s, half way between the steps due at 1.9 and 2.0 s. The press, the wait and the
# release are one xdotool run, so no program start falls inside the hold. The count is read back by
# pressing "-" one step at a time until the label stops changing (at 3).
start_game held
click_canvas 480 177 # "Custom Game"
x_retry xdotool mousemove --sync "$(sx 669)" "$(sx 282)" mousedown 1 sleep 1.95 mouseup 1
sleep 0.3
shot held-stepper
x_retry xdotool mousemove --sync "$(sx 513)" "$(sx 282)"
before=$(count_label)
steps=0
for _ in $(seq 60); do
    x_retry xdotool click 1
    changed=
    for _ in $(seq 10); do
        sleep 0.1
        now=$(count_label)
        [ "$now" != "$before" ] && changed=1 && break
    done
    [ -n "$changed" ] || break
    before=$now
    steps=$((steps + 1))
done
held=$((3 + steps))
[ "$held" -ge 17 ] && [ "$held" -le 19 ] || fail "a 1.95 s hold from 7 ended at $held, not 18 (within one step)"

# Destroyed from outside in the title menu: a close, and a later link is not taken by a game that is gone.
click_canvas 591 459 # "Back" to the title menu
x_retry xdotool windowclose "$wid"
expect_exit 0 "window destroyed in the title menu" 50
timeout 10 env HOME="$work" LOCALAPPDATA="$work/second" "$game" 'QV1-0-3-0-0-1-0-0' >"$work/second.log" 2>&1 &
game_pid=$!
find_window
[ -s "$work/second/Quorvane/startup.log" ] || fail "a link was handed to the game whose window was destroyed"
end_with_escape

# Destroyed from outside in a running real-time match.
start_game match
click_canvas 480 177 # "Custom Game"
click_canvas 369 236 # "Real time"
click_canvas 369 459 # "Start game"
sleep 0.6
shot edges-board
[ "$(colour_at edges-board 5 30)" = "16 30 47" ] || fail "no match board after Start game"
x_retry xdotool windowclose "$wid"
expect_exit 0 "window destroyed in a match" 50

# The display dies under a running match.
start_game lost
click_canvas 480 177 # "Custom Game"
click_canvas 369 236 # "Real time"
click_canvas 369 459 # "Start game"
sleep 0.6
kill "$xvfb"
expect_exit 1 "display lost" 50
grep -q "The game lost its connection to the display." "$work/game.err" || fail "display lost: no reason on standard error"
grep -q "terminate called" "$work/game.err" && fail "display lost: the game aborted"
grep -q "@Quorvane.Workshop.Guest" /proc/net/unix && fail "display lost: the hand-over socket is still held"
echo "window edges: passed"
