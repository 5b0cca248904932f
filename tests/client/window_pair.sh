# Shared set-up of the window tests that play two games against a workshop server, sourced after the
# caller set game, server, out, name and here: a run folder, two X servers (host_display, guest_display),
# the workshop server on the local-workshop port (the test is skipped when another program holds it), the
# two games in local-workshop mode showing their title menus (host_pid, guest_pid), the press and
# screenshot helpers, and the clean-up of everything started.
source "$here/window_lib.sh"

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
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$work/$1.display" 2>"$work/$1.xvfb.log" &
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

start_game() { # label, display
    mkdir -p "$work/$1"
    DISPLAY=$2 QUORVANE_LOCAL_WORKSHOP=1 QUORVANE_WORKSHOP_PILOT=$3 LOCALAPPDATA=$work/$1 HOME=$work/$1 \
        XDG_DATA_HOME=$work/$1/data "$game" >"$work/$1/game.log" 2>&1 &
}
window_of() { # display
    DISPLAY=$1 timeout 20 xdotool search --sync --name '^Quorvane$' | head -n1
}
start_game host "$host_display" creator
host_pid=$!
start_game guest "$guest_display" guest
guest_pid=$!
host_wid=$(window_of "$host_display")
guest_wid=$(window_of "$guest_display")
[ -n "$host_wid" ] && [ -n "$guest_wid" ] || fail "the two game windows did not both appear"

# The presses and screenshots of one of the two displays.
click() { # display, canvas x, canvas y
    DISPLAY=$1 xdotool mousemove --sync "$(sx "$2")" "$(sx "$3")" click 1
    sleep 0.4
}
shot() { # display, file
    DISPLAY=$1 import -window root "$out/$2.png" || fail "no screenshot $2"
}
# Waits until the canvas point shows the colour, taking a screenshot each time.
shot_until() { # display, file, canvas x, canvas y, colour, what
    for _ in $(seq 50); do
        shot "$1" "$2"
        [ "$(colour_at "$2" "$3" "$4")" = "$5" ] && return 0
        sleep 0.2
    done
    fail "$6: the point ($3, $4) of $2.png is $(colour_at "$2" "$3" "$4"), not $5"
}
for display in "$host_display" "$guest_display"; do
    DISPLAY=$display xdotool mousemove 2 2
done
DISPLAY=$host_display xdotool windowfocus --sync "$host_wid"
DISPLAY=$guest_display xdotool windowfocus --sync "$guest_wid"
# The title menu's selected "Custom Game" button shows once the first frame fills the screen.
shot_until "$host_display" host-title 330 160 "$accent" "host title menu"
shot_until "$guest_display" guest-title 330 160 "$accent" "guest title menu"
