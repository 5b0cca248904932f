#!/bin/bash
# The title menu with the galaxy picture beside the game and without it (the same game copied into a folder
# of its own): the right part of the canvas must differ clearly while every button and the title stay
# pixel for pixel the same, and the picture must still be there after the window is hidden and shown.
# Leaves title-picture.png, title-bare.png and title-shown.png. Usage: window_pictures.sh <game> <out>
set -uo pipefail
game=$1
out=$2
name="window pictures"
source "$(dirname "$0")/window_lib.sh"
work_folder
[ -s "$(dirname "$game")/galaxy-icon.png" ] || fail "no galaxy-icon.png beside $game"
mkdir -p "$work/bare"
cp "$game" "$work/bare/game"
start_display
export QUORVANE_LOCAL_WORKSHOP=1 QUORVANE_WORKSHOP_PILOT=guest

# Starts a game, waits for the title menu (the selected Custom Game button) and leaves its screenshot.
title_shot() { # program, screenshot name
    mkdir -p "$work/$2"
    LOCALAPPDATA=$work/$2 HOME=$work "$1" >"$work/game.log" 2>&1 &
    game_pid=$!
    find_window
    wait_full_screen
    # The pointer rests in a corner so that no button is hovered.
    timeout 5 xdotool mousemove --sync 2 2
    for _ in $(seq 100); do
        shot "$2"
        [ "$(colour_at "$2" 330 170)" = "$accent" ] && [ "$(colour_at "$2" 330 300)" = "16 30 47" ] && return 0
        sleep 0.2
    done
    fail "$2: no title menu with nothing hovered"
}
differ() { pixels differ "$out/$1.png" "$out/$2.png" "$(sx "$3")" "$(sx "$4")" "$(sx "$5")" "$(sx "$6")"; }

title_shot "$work/bare/game" title-bare
end_with_escape
title_shot "$game" title-picture

# The right part, where the picture shows through fully: a clear difference in most of its pixels.
read -r mean strong <<<"$(differ title-bare title-picture 820 0 960 540)"
awk -v m="$mean" -v s="$strong" 'BEGIN { exit !(m > 5 && s > 5) }' ||
    fail "the right part hardly differs from the bare title menu (mean $mean, $strong % strongly)"
# The buttons (opaque over the picture) and the title text stay as they are without it.
for box in "316 154 644 200" "316 212 644 258" "316 270 644 316" "316 328 644 374" "266 415 366 457" \
    "594 415 694 457"; do
    # shellcheck disable=SC2086
    read -r mean strong <<<"$(differ title-bare title-picture $box)"
    [ "$mean" = "0.00" ] || fail "buttons in $box differ over the picture (mean $mean)"
done
text="231 244 248"
for shot in title-bare title-picture; do
    # shellcheck disable=SC2086
    count=$(pixels count "$out/$shot.png" $text "$(sx 390)" "$(sx 88)" "$(sx 570)" "$(sx 134)")
    eval "title_${shot#title-}=$count"
done
[ "$title_bare" -gt 100 ] && [ "$title_picture" -eq "$title_bare" ] ||
    fail "the title has $title_picture text pixels over the picture, $title_bare without it"

# Hidden and shown again, the idle menu is drawn again with its picture.
xdotool windowunmap --sync "$wid"
sleep 0.5
xdotool windowmap --sync "$wid"
for _ in $(seq 50); do
    sleep 0.2
    shot title-shown
    read -r mean strong <<<"$(differ title-picture title-shown 400 0 960 540)"
    [ "$mean" = "0.00" ] && break
done
[ "$mean" = "0.00" ] || fail "after hiding and showing, the picture part differs (mean $mean)"

end_with_escape
echo "window pictures: passed (screenshots in $out)"
