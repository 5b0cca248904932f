#!/bin/bash
# The start-up log after a normal start, with the software renderer, and with a pipe or a link already
# named startup.log (the window still opens, the link's target is left alone), and the failed start
# without a display. Usage: window_startup.sh <game> <output folder>
set -uo pipefail
game=$1
out=$2
name="window startup"
source "$(dirname "$0")/window_lib.sh"
work_folder

# No display at all: the reason on standard error and exit code 1, without hanging on a box.
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" LOCALAPPDATA="$work/nodisplay" "$game" >"$work/nodisplay.out" \
    2>"$work/nodisplay.err" </dev/null
rc=$?
[ "$rc" -eq 1 ] || fail "a start without a display ended with $rc, not 1"
grep -q "The game could not open its window." "$work/nodisplay.err" || fail "no reason on standard error"
grep -q "Startup details were saved to" "$work/nodisplay.err" || fail "the error text has no log path"
log="$work/nodisplay/Quorvane/startup.log"
[ "$(head -n1 "$log")" = "Quorvane 0.30.0" ] || fail "log banner is '$(head -n1 "$log")'"
[ "$(tail -n1 "$log")" = "The game could not open its window." ] || fail "failed log ends with '$(tail -n1 "$log")'"

start_display
for mode in normal software pipe link; do
    data="$work/$mode"
    mkdir -p "$data/Quorvane"
    echo keep >"$work/target.txt"
    [ "$mode" = pipe ] && mkfifo "$data/Quorvane/startup.log"
    [ "$mode" = link ] && ln -s "$work/target.txt" "$data/Quorvane/startup.log"
    if [ "$mode" = software ]; then
        HOME=$work LOCALAPPDATA=$data QUORVANE_SOFTWARE_GL=1 "$game" >"$work/game.log" 2>&1 &
    else
        HOME=$work LOCALAPPDATA=$data "$game" >"$work/game.log" 2>&1 &
    fi
    game_pid=$!
    find_window
    log="$data/Quorvane/startup.log"
    for _ in $(seq 100); do
        [ "$(tail -n1 "$log" 2>/dev/null)" = "First game frame displayed." ] && break
        sleep 0.1
    done
    [ "$(sed -n 1p "$log")" = "Quorvane 0.30.0" ] || fail "$mode: banner is '$(sed -n 1p "$log")'"
    case "$(sed -n 2p "$log")" in
    Linux*) ;;
    *) fail "$mode: platform line is '$(sed -n 2p "$log")'" ;;
    esac
    grep -q "Renderer:" "$log" || fail "$mode: the graphics library's lines are missing"
    [ "$(tail -n1 "$log")" = "First game frame displayed." ] || fail "$mode: log ends with '$(tail -n1 "$log")'"
    [ "$(cat "$work/target.txt")" = keep ] || fail "$mode: the link's target was written to"
    if [ "$mode" = software ]; then
        grep -Eq "Renderer: *(llvmpipe|softpipe)" "$log" || fail "software: the renderer is not Mesa's software one"
    fi
    end_with_escape
done
echo "window startup: passed"
