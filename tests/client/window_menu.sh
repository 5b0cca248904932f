#!/bin/bash
# The title menu in the real game on a private X server: checks it through its pixels, opens Options with
# a press, switches to the preset buttons and expects the setting's marker file in the run's data folder.
# Leaves title.png and options.png in the output folder. Usage: window_menu.sh <game> <output folder>
set -uo pipefail
game=$1
out=$2
name="window menu"
source "$(dirname "$0")/window_lib.sh"
work_folder
start_display

# The pointer rests in a corner so that no button is hovered.
xdotool mousemove 2 2
mkdir -p "$work/appdata"
LOCALAPPDATA=$work/appdata HOME=$work "$game" >"$work/game.log" 2>&1 &
game_pid=$!
find_window
wait_full_screen

# The 960x540 canvas fills the 1280x720 screen: canvas units are 4/3 pixels.
pixel_at() {
    convert "$1" -format "%[pixel:p{$2}]" info: | sed 's/^srgb/rgb/'
}
expect_pixel() { # screenshot, point, colour, what
    local got
    got=$(pixel_at "$1" "$2")
    [ "$got" = "$3" ] || fail "$4: pixel at $2 is $got, not $3"
}
# Waits until a screenshot shows the colour at the point (the game redraws on input or within half a second).
shot_until() { # file, point, colour, what
    for _ in $(seq 100); do
        import -window root "$1" || fail "no screenshot"
        [ "$(pixel_at "$1" "$2")" = "$3" ] && return 0
        sleep 0.2
    done
    fail "$4: pixel at $2 is $(pixel_at "$1" "$2"), not $3"
}
accent="rgb(95,224,210)"
panel="rgb(16,30,47)"

shot_until "$out/title.png" 429,215 "$accent" "the selected Custom Game button"
expect_pixel "$out/title.png" 427,287 "$panel" "the Campaign button"
expect_pixel "$out/title.png" 360,560 "$panel" "the Options button"

xdotool mousemove --sync 421 581 click 1
shot_until "$out/options.png" 333,133 "$panel" "the Options box"
# The slider is the default and is drawn selected.
expect_pixel "$out/options.png" 380,240 "$accent" "the selected Slider button"

xdotool mousemove --sync 660 240 click 1
for _ in $(seq 200); do
    [ -f "$work/appdata/Quorvane/fleet-buttons" ] && break
    sleep 0.1
done
[ -f "$work/appdata/Quorvane/fleet-buttons" ] || fail "no fleet-buttons marker after pressing Preset buttons"
shot_until "$out/presets.png" 660,240 "$accent" "the selected Preset buttons button"

# "Done" closes the overlay: the title menu's Campaign button shows again.
# The press counts where it happened, even when the game reads it only after the pointer has moved on.
kill -STOP "$game_pid"
xdotool mousemove --sync 533 527 click 1
xdotool mousemove --sync 2 2
kill -CONT "$game_pid"
shot_until "$out/closed.png" 429,215 "$accent" "the title menu after Done"

# Hidden and shown again, the idle menu is drawn again although nothing in it changed.
xdotool windowunmap --sync "$wid"
xdotool windowmap --sync "$wid"
shot_until "$out/shown.png" 429,215 "$accent" "the title menu shown again"

end_with_escape
echo "window menu: passed (screenshots in $out)"
