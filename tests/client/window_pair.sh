# Shared set-up of the window tests that play two games against a workshop server, sourced after the
# caller set game, server, out, name and here: a run folder, two X servers (host_display, guest_display),
# the workshop server on the local-workshop port (the test is skipped when another program holds it), and
# the clean-up of everything started.
source "$here/window_lib.sh"
pixels() { python3 "$here/window_pixels.py" "$@"; }

work_folder
server_pid=
host_pid=
guest_pid=
host_x=
guest_x=
cleanup() {
    for pid in "$host_pid" "$guest_pid" "$server_pid" "$host_x" "$guest_x"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
}
trap cleanup EXIT
fail() {
    echo "$name: $*" >&2
    for f in server.log host/game.log guest/game.log; do
        [ -f "$work/$f" ] && { echo "--- $f" >&2; tail -n 20 "$work/$f" >&2; }
    done
    exit 1
}

# One X server for each game, so that each has the whole screen and the keyboard focus.
start_x() { # label; prints the display number
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/$1.display" 2>"$work/$1.xvfb.log" &
    echo $! >"$work/$1.xpid"
    for _ in $(seq 100); do
        [ -s "$work/$1.display" ] && return 0
        sleep 0.1
    done
    fail "Xvfb for the $1 did not start"
}
start_x host
start_x guest
host_x=$(cat "$work/host.xpid")
guest_x=$(cat "$work/guest.xpid")
host_display=:$(head -n1 "$work/host.display")
guest_display=:$(head -n1 "$work/guest.display")

# The local-workshop port is fixed; another program holding it is no fault of the game.
port_taken() {
    echo "$name: skipped: port 47832 is held by another program"
    exit 77
}
ss -ltn 2>/dev/null | grep -q '127.0.0.1:47832 ' && port_taken
(cd "$work" && exec "$server") >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
    grep -q -e listening -e "cannot listen" "$work/server.log" && break
    sleep 0.1
done
grep -q "cannot listen" "$work/server.log" && port_taken
grep -q listening "$work/server.log" || fail "the workshop server did not start"
