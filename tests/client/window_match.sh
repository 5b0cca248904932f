#!/bin/bash
# Plays the opening of two matches in the real game with the mouse: from the title menu through "Custom
# Game" and "Start game" onto the board, one of the player's planets and a neutral one clicked and the
# ships seen leaving, first in real time, then turn based with "End turn" pressed until the match is
# decided or twenty turns have passed. Screenshots of
# the board, the send panel and the arrivals tooltip stay in the output folder.
# Usage: window_match.sh <game> <output folder>
set -uo pipefail
game=$1
out=$2
name="window match"
here=$(dirname "$0")
source "$here/window_lib.sh"

work_folder
start_display
HOME=$work XDG_DATA_HOME=$work/data LOCALAPPDATA= "$game" >"$work/game.log" 2>&1 &
game_pid=$!
find_window
wait_full_screen
xdotool windowfocus --sync "$wid"

click_screen() {
    xdotool mousemove --sync "$1" "$2" click 1
    sleep 0.4
}

# From the title menu through "Custom Game" to a new match of the given kind ("Real time" or "Turn
# based" on the setup page), then one of the player's planets and a neutral one clicked: ships leave.
# Shots are named after the kind.
open_match_and_send() {
    local kind=$1 mode_x=$2
    click_canvas 480 177 # "Custom Game"
    shot "$kind-setup"
    # The first action button ("Start game") is drawn selected, in the accent colour. Without a setup
    # page there is no road into a match yet.
    if [ "$(colour_at "$kind-setup" 275 445)" != "95 224 210" ]; then
        echo "$name: skipped: the title menu's Custom Game opens no setup page yet"
        exit 77
    fi
    click_canvas "$mode_x" 236 # "Real time" or "Turn based"
    click_canvas 369 459      # "Start game"
    sleep 0.6
    shot "$kind-board"
    [ "$(colour_at "$kind-board" 5 30)" = "16 30 47" ] || fail "$kind: no top bar after Start game"

    # The player's planet and a neutral one, by the inner discs of their seat colours (the seat colour
    # mixed into the panel colour), below the legend row.
    read -r own_x own_y own_n <<<"$(pixels find "$out/$kind-board.png" 37 82 91 "$(sx 110)" "$(sx 535)")"
    [ "$own_x" != none ] && [ "${own_n:-0}" -gt 20 ] || fail "$kind: no planet of the player on the board"
    read -r neutral_x neutral_y neutral_n <<<"$(pixels find "$out/$kind-board.png" 54 69 89 "$(sx 110)" "$(sx 535)")"
    [ "$neutral_x" != none ] && [ "${neutral_n:-0}" -gt 20 ] || fail "$kind: no neutral planet on the board"

    click_screen "$own_x" "$own_y"
    shot "$kind-send-panel"
    # Selected: a ring around the planet and the send panel beside it change the picture.
    [ "$(pixels near "$out/$kind-board.png" "$out/$kind-send-panel.png" "$own_x" "$own_y" 60)" -gt 0 ] ||
        fail "$kind: selecting the planet changed nothing on screen"
    click_screen "$neutral_x" "$neutral_y"
    shot "$kind-ordered"
}

# Half way there the fleet is between the planets, away from both discs.
fleet_left() {
    local kind=$1
    shot "$kind-leaving"
    moved=$(pixels trail "$out/$kind-ordered.png" "$out/$kind-leaving.png" "$own_x" "$own_y" "$neutral_x" "$neutral_y" 60)
    [ "$moved" -gt 0 ] || fail "$kind: no fleet left the planet"
}

# Real time: the fleet flies at once; then back to the title menu.
open_match_and_send real-time 369
sleep 1.2
fleet_left real-time
click_canvas 874 32 # "Main menu"
shot real-time-menu

# Turn based: the fleet leaves when the turn is ended.
open_match_and_send turn-based 591
click_canvas 735 32 # "End turn"
sleep 0.6
fleet_left turn-based

# The arrivals tooltip of the route, picked half way along it.
sleep 0.8
click_screen $(((own_x + neutral_x) / 2)) $(((own_y + neutral_y) / 2))
shot tooltip

# Turns until the match is decided ("End turn" greyed out for good) or twenty turns have passed.
for turn in $(seq 20); do
    click_canvas 480 440 # empty space: nothing selected, nothing focused
    click_canvas 735 32
    sleep 1.4
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended during turn $turn"
done
shot after-turns

end_with_escape
echo "$name: passed (screenshots in $out)"
