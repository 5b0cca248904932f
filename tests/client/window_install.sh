#!/bin/bash
# Installs the build into a fresh prefix (with a blank in its path) and checks what lands there: the game
# with both pictures beside it, mapcode, workshop-server, and a desktop entry that opens quorvane:// links
# with the game. Then a link opened through that entry (by GIO's launcher) reaches a running installed game,
# which shows the friend invite, and the installed game started with a friend link shows it too.
# Usage: window_install.sh <cmake> <build folder> <output folder>
set -uo pipefail
cmake=$1
build=$2
out=$3
name="window install"
source "$(dirname "$0")/window_lib.sh"
work_folder
prefix="$work/pre fix"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -n 5 "$work/install.log")"
for file in game mapcode workshop-server; do
    [ -x "$prefix/bin/$file" ] || fail "no program bin/$file"
done
for picture in galaxy-icon.png victory-homecoming.png; do
    cmp -s "$prefix/bin/$picture" "$build/$picture" || fail "bin/$picture is not the build's picture"
done
entry="$prefix/share/applications/quorvane.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx 'MimeType=x-scheme-handler/quorvane;' "$entry" || fail "the desktop entry names no quorvane:// handler"
grep -qxF "Exec=\"$prefix/bin/game\" %u" "$entry" || fail "the entry's Exec is $(grep '^Exec' "$entry")"

start_display
export QUORVANE_LOCAL_WORKSHOP=1 QUORVANE_WORKSHOP_PILOT=guest
panel="16 30 47"
# The friend invite: the Friends box over the menu, and the code in the accent colour below the name.
wait_invite() { # screenshot name
    for _ in $(seq 75); do
        shot "$1"
        if [ "$(colour_at "$1" 170 480)" = "$panel" ]; then
            read -r x _ count <<<"$(pixels find "$out/$1.png" $accent "$(sx 185)" "$(sx 212)")"
            [ "$x" != none ] && [ "$count" -gt 50 ] && [ "$x" -gt "$(sx 420)" ] && [ "$x" -lt "$(sx 540)" ] &&
                return 0
        fi
        sleep 0.2
    done
    fail "$1: no friend invite with its code"
}

LOCALAPPDATA=$work/first HOME=$work "$prefix/bin/game" >"$work/game.log" 2>&1 &
game_pid=$!
find_window
wait_full_screen
if command -v gio >/dev/null; then
    # Only the installed entry is known, and it is the default for the scheme, as after "xdg-mime default".
    mkdir -p "$work/config" "$work/nodata"
    printf '[Default Applications]\nx-scheme-handler/quorvane=quorvane.desktop\n' >"$work/config/mimeapps.list"
    XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME=$work/nodata XDG_CONFIG_HOME=$work/config \
        XDG_CONFIG_DIRS=$work/config LOCALAPPDATA=$work/second HOME=$work timeout 20 \
        gio open 'quorvane://friend/12345678' >"$work/gio.log" 2>&1 || fail "gio open failed: $(cat "$work/gio.log")"
    wait_invite handed-over
    windows=$(xdotool search --name '^Quorvane$' | wc -l)
    [ "$windows" -eq 1 ] || fail "$windows windows titled Quorvane after the link was opened"
    [ ! -e "$work/second/Quorvane/startup.log" ] || fail "the game the link started did not hand it over"
else
    echo "$name: gio not found, the link is not opened through the desktop entry"
fi
end_with_escape

LOCALAPPDATA=$work/third HOME=$work "$prefix/bin/game" 'quorvane://friend/87654321' >"$work/game.log" 2>&1 &
game_pid=$!
find_window
wait_full_screen
wait_invite started-with-link
end_with_escape
echo "window install: passed (screenshots in $out)"
