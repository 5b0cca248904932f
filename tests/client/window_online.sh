#!/bin/bash
# A private room played end to end: a workshop server on the local-workshop port and two games in
# local-workshop mode, each on an X server of its own. The creator opens a private room from the title
# menu, the guest types its code on the keyboard and joins, the host starts, and each commits one turn.
# The server's own account of the room (printed on SIGUSR1) is checked at every step; screenshots of
# both lobbies and both boards stay in the output folder.
# Usage: window_online.sh <game> <workshop-server> <output folder>
set -uo pipefail
game=$1
server=$2
out=$3
name="window online"
here=$(dirname "$0")
source "$here/window_pair.sh"

# The rooms as the server sees them: its account asked for now, the last block of its log.
rooms() {
    local before
    before=$(grep -c '^end$' "$work/server.log")
    kill -USR1 "$server_pid"
    for _ in $(seq 50); do
        [ "$(grep -c '^end$' "$work/server.log")" -gt "$before" ] && break
        sleep 0.1
    done
    awk '/^room / { block = block $0 "\n"; next } /^end$/ { last = block; block = "" } END { printf "%s", last }' \
        "$work/server.log"
}
# Waits until the server's account has a line matching the pattern; prints that line.
room_until() { # extended regex, what
    local line
    for _ in $(seq 100); do
        line=$(rooms | grep -E "$1" | head -n1)
        [ -n "$line" ] && { echo "$line"; return 0; }
        sleep 0.2
    done
    echo "$name: the server never showed $2; it holds:" >&2
    rooms >&2
    return 1
}


# The host: "Online", "Create private room", then the setup page's "Create room".
click "$host_display" 480 293
shot_until "$host_display" host-online 290 280 "$accent" "the Online Play menu's selected Quick Match"
click "$host_display" 480 175
shot "$host_display" host-setup
if [ "$(colour_at host-setup 275 445)" != "$accent" ]; then
    echo "$name: skipped: no private-room setup page offers \"Create room\" yet"
    exit 77
fi
click "$host_display" 369 459
line=$(room_until '^room [0-9]{6} waiting quick 0 live 0 game 0 turn 0 ai 0 members 1 ' "the created room") || fail "no room"
code=$(echo "$line" | awk '{print $2}')
sleep 0.5
shot "$host_display" host-lobby-alone

# The guest: "Online", "Join with code", the code typed on the keyboard and Enter.
click "$guest_display" 480 293
click "$guest_display" 480 234
DISPLAY=$guest_display xdotool type --delay 60 "${code}"
shot_until "$guest_display" guest-code 565 378 "$accent" "the guest's Join button after six digits"
DISPLAY=$guest_display xdotool key Return
room_until "^room $code waiting .* members 2 " "the guest in the room" >/dev/null || fail "the guest did not join"

# The host's lobby: "Start" lights up once a second player is in.
shot_until "$host_display" lobby 495 378 "$accent" "the host's Start button with two players"
shot "$guest_display" guest-lobby
[ "$(colour_at guest-lobby 495 378)" != "$accent" ] || fail "the guest is offered Start"
click "$host_display" 590 396
room_until "^room $code playing quick 0 live 0 game 1 turn 0 .* members 2 1:[^ ]+ 2:[^ ]+$" "the game started" \
    >/dev/null || fail "the room did not start"

# Each side commits its turn from the top bar; the server resolves the turn once both are in.
sleep 1
shot "$host_display" host-board
shot "$guest_display" guest-board
[ "$(colour_at host-board 5 30)" = "16 30 47" ] || fail "no top bar on the host's board"
[ "$(colour_at guest-board 5 30)" = "16 30 47" ] || fail "no top bar on the guest's board"
click "$host_display" 735 32
click "$guest_display" 735 32
room_until "^room $code playing .* game 1 turn 1 " "the second turn" >/dev/null || fail "the turn was not resolved"
sleep 2.5
shot "$host_display" board
shot "$guest_display" guest-board-after

# Both games end by Escape with exit code 0.
DISPLAY=$guest_display xdotool key Escape
DISPLAY=$host_display xdotool key Escape
for pid in "$host_pid" "$guest_pid"; do
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
done
wait "$host_pid" || fail "the host's game did not end cleanly after Escape"
wait "$guest_pid" || fail "the guest's game did not end cleanly after Escape"
host_pid=
guest_pid=
echo "$name: passed (screenshots in $out)"
