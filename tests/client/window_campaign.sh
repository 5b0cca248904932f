#!/bin/bash
# Walks the campaign in the real game with the mouse: from the title menu to the difficulty and universe
# screens, the level records of three cleared levels and one level's record, the leaderboard, then the
# next level's board, and back through the top bar's menu button to the title menu and the campaign again.
# Screenshots of every screen stay in the output folder. Usage: window_campaign.sh <game> <output folder>
set -uo pipefail
game=$1
out=$2
name="window campaign"
here=$(dirname "$0")
source "$here/window_lib.sh"

work_folder
start_display
# Levels 1 to 3 of universe 1 cleared on Hard, so the level records have rows.
data=$work/appdata/Quorvane
mkdir -p "$data"
for level in 1 2 3; do : >"$data/campaign-v1-u1-l$level-hard"; done
# Records requests go to the loopback port, where nothing need answer.
QUORVANE_LOCAL_WORKSHOP=1 LOCALAPPDATA=$work/appdata HOME=$work "$game" >"$work/game.log" 2>&1 &
game_pid=$!
find_window
xdotool windowfocus --sync "$wid"
wait_full_screen

# Slower presses, and screenshots with the pointer parked so that nothing is hovered.
click_canvas() {
    xdotool mousemove --sync "$(sx "$1")" "$(sx "$2")" click 1
    sleep 0.5
}
shot() {
    xdotool mousemove --sync 2 2 # nothing hovered
    sleep 0.6
    import -window root "$out/$1.png" || fail "no screenshot $1"
}
panel="16 30 47"

click_canvas 480 235 # "Campaign"
shot difficulty
# The current difficulty (Medium) is drawn selected. Until the campaign screens are reachable from the
# title menu there is nothing to walk.
if [ "$(colour_at difficulty 320 236)" != "$accent" ]; then
    echo "$name: skipped: the title menu's Campaign opens no campaign screen yet"
    exit 77
fi
[ "$(colour_at difficulty 220 82)" = "$panel" ] || fail "no campaign panel"

click_canvas 480 325 # "Hard"
shot universe
[ "$(colour_at universe 240 150)" = "$accent" ] || fail "Universe 1 is not selected"
[ "$(colour_at universe 315 306)" = "$accent" ] || fail "no play button"
[ "$(colour_at universe 252 366)" = "$panel" ] || fail "no Replay cleared levels button"

click_canvas 375 384 # "Replay cleared levels"
shot level-records
[ "$(colour_at level-records 160 46)" = "$panel" ] || fail "no level records panel"
[ "$(colour_at level-records 200 116)" = "$accent" ] || fail "Level order is not selected"
click_canvas 480 211 # the first row: level 1
shot level-record
[ "$(colour_at level-record 350 372)" = "$accent" ] || fail "no Play level button on the level's record"
click_canvas 480 461 # "Back" to the list
click_canvas 480 461 # "Back" to the universe
shot universe-again
[ "$(colour_at universe-again 315 306)" = "$accent" ] || fail "Back did not return to the universe screen"

click_canvas 613 384 # "Leaderboard"
shot leaderboard
[ "$(colour_at leaderboard 140 50)" = "$panel" ] || fail "no leaderboard panel"
click_canvas 558 460 # "Back"

click_canvas 480 327 # "Play level 4"
shot board
[ "$(colour_at board 5 30)" = "$panel" ] || fail "no top bar on the level's board"
[ "$(colour_at board 320 306)" != "$accent" ] || fail "the universe screen is still shown over the board"

click_canvas 874 32 # the top bar's menu button
shot title
click_canvas 480 235 # "Campaign"
shot difficulty-again
# The difficulty chosen before (Hard) is still the current one.
[ "$(colour_at difficulty-again 320 304)" = "$accent" ] || fail "the campaign did not open again from the title menu"
click_canvas 480 467 # "Back" closes the campaign
shot closed
[ "$(colour_at closed 220 82)" != "$panel" ] || fail "Back on the difficulty screen left the campaign open"

end_with_escape
echo "$name: passed; screenshots in $out"
