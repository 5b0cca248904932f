# Shared steps of the window scripts, sourced after `set -uo pipefail`: a private X server, the game's
# window, presses and screenshots in canvas units, and a clean end by Escape. The caller sets `out` and a
# `name` for its messages.

# A fresh run folder under $out, kept for looking at after a failure.
work_folder() {
    mkdir -p "$out"
    rm -rf "$out"/run.*
    work=$(mktemp -d "$out/run.XXXXXX")
}

fail() {
    echo "$name: $*" >&2
    [ -f "$work/game.log" ] && tail -n 30 "$work/game.log" >&2
    exit 1
}

# A display of our own, picked by the server itself so parallel runs never collide; 1280x720 unless the
# caller sets screen_size. It never resets: a server that resets whenever its last client leaves puts the
# pointer back in the middle, and a client that connects during the reset (the next game, xdotool) can hang.
start_display() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${screen_size:-1280x720}x24" -nolisten tcp -noreset 3>"$work/display" \
        2>"$work/xvfb.log" &
    xvfb=$!
    game_pid=
    trap 'kill "$game_pid" 2>/dev/null; kill "$xvfb" 2>/dev/null; wait 2>/dev/null' EXIT
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    export DISPLAY=:$(head -n1 "$work/display")
}

# After the game was started in the background as $game_pid: its window id in $wid.
find_window() {
    local until=$((SECONDS + 20))
    wid=
    while [ -z "$wid" ] && [ "$SECONDS" -lt "$until" ]; do
        wid=$(timeout 2 xdotool search --sync --name '^Quorvane$' 2>/dev/null | head -n1)
        [ -n "$wid" ] || sleep 0.1 # a client the X server did not let in is started again
    done
    [ -n "$wid" ] || fail "no window titled Quorvane appeared"
}

# Runs an X client, again a few times when it fails: now and then the X server does not let a new client
# in (seen under load while a game starts), and that must not fail the test.
x_retry() {
    local _
    for _ in 1 2 3 4; do
        "$@" 2>/dev/null && return 0
        sleep 0.1
    done
    "$@"
}

# Borderless windowed: waits until the window covers the whole screen and a frame of that size is on it
# (the X server's black root shows in the far corner until then).
wait_full_screen() {
    local size=${screen_size:-1280x720} geometry= corner
    for _ in $(seq 100); do
        geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
        [ "$geometry" = "$size" ] && break
        sleep 0.1
    done
    [ "$geometry" = "$size" ] || fail "window is $geometry, not the full $size screen"
    corner="$((${size%x*} - 1)),$((${size#*x} - 1))"
    for _ in $(seq 100); do
        import -window root "$work/corner.png" 2>/dev/null &&
            [ "$(convert "$work/corner.png" -format "%[pixel:p{$corner}]" info:)" != "srgb(0,0,0)" ] && return 0
        sleep 0.1
    done
    fail "no frame was drawn at the full $size size"
}

# The game $game_pid must end by itself within the given tenths of a second, with the given exit code;
# `what` names the case in the messages.
expect_exit() {
    local want=$1 what=$2 tenths=$3 rc
    for _ in $(seq "$tenths"); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "$what: the game did not end"
    wait "$game_pid"
    rc=$?
    game_pid=
    [ "$rc" -eq "$want" ] || fail "$what: the game ended with exit code $rc, not $want"
}

# Escape ends the game; it must leave with exit code 0.
end_with_escape() {
    xdotool windowfocus --sync "$wid" key Escape
    expect_exit 0 "after Escape" 200
}

pixels() { python3 "$(dirname "${BASH_SOURCE[0]}")/window_pixels.py" "$@"; }
# The screen is 1280x720, so the 960x540 canvas is drawn at 4/3 with no letterbox bars.
sx() { echo $(($1 * 4 / 3)); }
click_canvas() {
    x_retry xdotool mousemove --sync "$(sx "$1")" "$(sx "$2")" click 1
    sleep 0.4
}
shot() { import -window root "$out/$1.png" || fail "no screenshot $1"; }
colour_at() { pixels pixel "$out/$1.png" "$(sx "$2")" "$(sx "$3")"; }
accent="95 224 210"
