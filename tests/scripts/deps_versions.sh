#!/bin/bash
# The dependency script takes only the pinned upstream versions, with any Debian revision, newest first.
set -u
source "$(dirname "$0")/../../scripts/deps.sh"
failures=0
check() { # upstream, expected, versions...
    local upstream=$1 want=$2 got
    shift 2
    got=$(printf '%s\n' "$@" | newest_pinned "$upstream")
    if [ "$got" != "$want" ]; then
        echo "FAIL: upstream $upstream of [$*]: got '$got', want '$want'"
        failures=$((failures + 1))
    fi
}
check 3.4 3.4-3 3.4-3 3.5.1-1                     # trixie beside a newer unstable upload
check 3.4 3.4-10 3.4-9 3.4-10 3.4-2               # revisions compare as numbers
check 6.0 6.0+ds-2 6.0+ds-2                       # a repacked upstream tarball is the same release
check 6.0 6.0+ds-1 6.0+ds-1 6.0-1                 # the repack sorts after the plain release
check 6.0 1:6.0-1 6.0-5 1:6.0-1                   # an epoch outranks every revision
check 6.0 6.0-1+b1 6.0-1 6.0-1+b1                 # binary rebuild suffixes are revisions
check 6.0 "" 6.0.1-1 6.05-1 16.0-1 6.0~rc1-1 6x0-1 # other releases, pre-releases, a dot as any character
check 6.0 "" 6.0                                  # a native version has no revision
check 6.0 ""                                      # nothing offered
check 3.4 "" " 3.4-3" "3.4-3 extra"                # stray text around a version is not a version
[ "$failures" -eq 0 ] && echo "deps versions: passed"
[ "$failures" -eq 0 ]
