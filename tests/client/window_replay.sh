#!/bin/bash
# A match won in two turns on a small map handed over as a share code, its replay saved from the "Play
# again?" setup under a typed name, found in the replay list, played to its end and stepped back and
# forth. Screenshots of the name dialog, the list and playback stay in the output folder.
# Usage: window_replay.sh <game> <output folder>
set -uo pipefail
game=$1
out=$2
name="window replay"
here=$(dirname "$0")
source "$here/window_lib.sh"

# Our planet with 200 ships beside the rival's only planet with one: half of them sent take it at once.
map='QA1.0.0.Quick.Sol,400,250,1,200,5.Lyra,480,400,0,1,1.Antares,560,250,2,1,1'

work_folder
start_display
# A game started with a map hands it to one already running under the same receiver name: local-workshop
# mode gives this test a name of its own, and its presence calls go to port 47832.
export QUORVANE_LOCAL_WORKSHOP=1 QUORVANE_WORKSHOP_PILOT=creator
HOME=$work LOCALAPPDATA=$work/appdata "$game" "$map" >"$work/game.log" 2>&1 &
game_pid=$!
find_window
wait_full_screen
xdotool windowfocus --sync "$wid"

# Waits up to ten seconds (or the given number of fifths) for a colour at a canvas point; the last shot
# stays under the given name.
await_colour() {
    for _ in $(seq "${5:-50}"); do
        shot "$1"
        [ "$(colour_at "$1" "$2" "$3")" = "$4" ] && return 0
        sleep 0.2
    done
    return 1
}

await_colour shared-map 190 330 "$accent" || fail "the map code opened no shared-map view"
click_canvas 274 349 # "Play map"
sleep 0.6
shot board
[ "$(colour_at board 5 30)" = "16 30 47" ] || fail "no top bar after Play map"

# The whole map is fitted to the view; Sol left of Antares on the middle row.
click_canvas 480 328 # Sol
click_canvas 613 328 # Antares: half of Sol's ships ordered there
# "End turn" until the victory screen shows: the capture lands in the second turn.
won=
for _ in $(seq 6); do
    click_canvas 735 32 # "End turn"
    if await_colour victory 400 440 "$accent" 15; then
        won=1
        break
    fi
    click_canvas 480 488 # empty space
done
[ -n "$won" ] || fail "no victory screen after six turns"
click_canvas 480 457 # "Yay!"
sleep 0.5
shot after-game

ls "$work"/appdata/Quorvane/replays/*.qvr >/dev/null 2>&1 && fail "a replay was saved before Save replay"
click_canvas 480 308 # "Save replay" under the "Play again?" setup
xdotool type --delay 40 'First win'
sleep 0.4
shot name-dialog
click_canvas 590 396 # "Save replay" in the dialog
count=$(ls "$work"/appdata/Quorvane/replays/*.qvr 2>/dev/null | wc -l)
[ "$count" -eq 1 ] || fail "$count replay files saved, not 1"

click_canvas 480 308 # now "View replays"
# The row's "Play" in the accent colour; nothing in its place before a replay was listed.
listed=0
for _ in $(seq 10); do
    shot list
    listed=$(pixels find "$out/list.png" 95 224 210 "$(sx 110)" "$(sx 160)" | cut -d' ' -f3)
    [ "${listed:-0}" != none ] && [ "${listed:-0}" -gt 20 ] && break
    sleep 0.3
done
[ "${listed:-0}" != none ] && [ "${listed:-0}" -gt 20 ] || fail "no listed replay"

click_canvas 480 133 # the first row
sleep 0.6
shot playback
[ "$(colour_at playback 463 13)" = "$accent" ] || fail "no play button after opening the replay"
[ "$(colour_at playback 5 30)" != "16 30 47" ] || fail "the match's top bar shows instead of playback"
# Two turns at ten ticks a second, then it stops at the end.
sleep 4.5
shot playback-end
click_canvas 397 32 # "-1 turn"
shot stepped-back
click_canvas 632 32 # "+1 turn"
shot stepped-forward

# The board moves between the shots: a turn back the fleet is in flight again, a turn on it has landed.
rival_x=$(sx 613)
rival_y=$(sx 328)
[ "$(pixels near "$out/playback-end.png" "$out/stepped-back.png" "$(sx 560)" "$rival_y" 70)" -gt 0 ] ||
    fail "stepping back a turn changed nothing on the board"
[ "$(pixels near "$out/stepped-back.png" "$out/stepped-forward.png" "$rival_x" "$rival_y" 70)" -gt 0 ] ||
    fail "stepping forward a turn changed nothing on the board"
# The position line reads another turn after each step.
[ "$(pixels near "$out/playback-end.png" "$out/stepped-back.png" "$(sx 60)" "$(sx 77)" 40)" -gt 0 ] ||
    fail "the position line did not move back"

end_with_escape
echo "$name: passed (screenshots in $out)"
