#!/bin/bash
# Load on workshop servers: bench/workshop_load plays Quick Match rooms with many clients against each
# server given, one after the other and then once more in the same order, so that every server sees the same
# machine. A measurement, not a test; it opens ports on 127.0.0.1, so run it in a network namespace of its own.
# Usage: bench/workshop_load.sh [build folder] [clients] [seconds] [other workshop-server binaries...]
set -uo pipefail
build=${1:-build}
clients=${2:-555}
seconds=${3:-10}
shift $(($# < 3 ? $# : 3))
load=$build/bench/workshop_load
servers=("$@" "$build/tools/workshop-server/workshop-server")
[ -x "$load" ] || {
    echo "workshop load: build bench/workshop_load first ($load)" >&2
    exit 1
}
port=30000 # below the ephemeral range, so that no client connection holds one
for round in 1 2; do
    for server in "${servers[@]}"; do
        port=$((port + 1))
        "$server" --port "$port" >/dev/null &
        pid=$!
        sleep 0.5
        for mode in "" "--pause 50" --keep-alive; do
            # shellcheck disable=SC2086
            echo "round $round, $server: $("$load" --port "$port" --clients "$clients" --seconds "$seconds" $mode)"
        done
        echo "  server peak memory: $(awk '/VmHWM/ { print $2, $3 }' "/proc/$pid/status")"
        kill -TERM "$pid"
        wait "$pid"
    done
done
