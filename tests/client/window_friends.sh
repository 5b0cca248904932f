#!/bin/bash
# Two games in local-workshop mode against a workshop server become friends through the Friends screens:
# the guest types the creator's friend code on the keypad of "Enter friend code" and sends the request,
# the creator accepts it in its friend list. The creator then shares the map of a Custom Game with the
# guest, who opens it from the inbox and plays it. Screenshots of the Friends screens stay in the output
# folder.
# Usage: window_friends.sh <game> <workshop-server> <output folder>
set -uo pipefail
game=$1
server=$2
out=$3
name="window friends"
here=$(dirname "$0")
source "$here/window_pair.sh"
# Waits until a patch of the accent colour shows between two canvas rows.
find_until() { # display, file, canvas y from, canvas y to, what
    local count
    for _ in $(seq 50); do
        shot "$1" "$2"
        count=$(pixels find "$out/$2.png" 95 224 210 "$(sx "$3")" "$(sx "$4")" | cut -d' ' -f3)
        [ -n "$count" ] && [ "$count" -gt 50 ] 2>/dev/null && return 0
        sleep 0.2
    done
    fail "$5: nothing in the accent colour between rows $3 and $4 of $2.png"
}

# What the server tells a pilot about herself and her friends, asked with the game's own key.
social() { # label, command
    printf 'SOCIAL %s %s\n' "$(cat "$work/$1/Quorvane/pilot.key")" "$2" |
        curl -s --max-time 5 -X POST --data-binary @- http://127.0.0.1:47832/quorvane/v1
}
# Waits up to ten seconds for the server to tell the pilot a line that matches the pattern.
await_social() { # label, pattern, what
    for _ in $(seq 50); do
        social "$1" LIST | grep -q "$2" && return 0
        sleep 0.2
    done
    fail "$3"
}
# Presses each character of the text on a Friends keypad: keys in rows 53 units apart from y 180, each
# 48 high, the given number to a row.
type_on_keypad() { # display, text, keys in order, left, column step, key width, keys per row
    local i k
    for ((i = 0; i < ${#2}; i++)); do
        k=${3%%"${2:i:1}"*}
        k=${#k}
        click "$1" $(($4 + $5 * (k % $7) + $6 / 2)) $((180 + 53 * (k / $7) + 24))
    done
}
# The creator's Pilot view: the game makes its pilot key when the view first asks the server, and shows
# the code the server gave.
click "$host_display" 912 36 # the pilot corner button
find_until "$host_display" host-pilot 245 270 "the creator's friend code"
# A pilot is found by code only once she has a name: the creator chooses one on the name keypad.
click "$host_display" 681 143 # "Edit name"
type_on_keypad "$host_display" VEGA ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_ 195 57 52 10
shot "$host_display" host-choose-name
click "$host_display" 690 437 # "Save name"
await_social host '^PILOT [0-9]* VEGA$' "the creator's name never reached the server"
code=$(social host LIST | awk '$1 == "PILOT" { print $2; exit }')
[[ "$code" =~ ^[0-9]{8}$ ]] || fail "the server gave the creator no friend code"

# The guest: the Friends corner button, "Add friend", "Enter friend code", the code on the keypad.
click "$guest_display" 843 36
shot "$guest_display" guest-friends
click "$guest_display" 263 118 # "Add friend"
shot "$guest_display" guest-add-friend
click "$guest_display" 633 294 # "Enter friend code"
type_on_keypad "$guest_display" "$code" 1234567890 290 76 71 5
shot "$guest_display" guest-enter-code
click "$guest_display" 690 437 # "Continue"
# "Send request" once the server named the inviter.
shot_until "$guest_display" guest-invite 500 313 "$accent" "the guest's invite view"
click "$guest_display" 592 333 # "Send request"
await_social host "^REQUEST" "the creator never got the guest's request"

# The creator: "Done", the Friends corner button, then "Accept" on the request's row.
click "$host_display" 702 464
click "$host_display" 843 36
shot_until "$host_display" host-request 620 165 "$accent" "the creator's Accept button"
click "$host_display" 705 183 # "Accept"
await_social host "^FRIEND" "the two pilots did not become friends"
sleep 1
shot "$host_display" host-friends

# The creator starts a Custom Game and shares its map from Options: "Send map" on the friend's row.
click "$host_display" 702 464 # "Done"
click "$host_display" 480 177 # "Custom Game"
click "$host_display" 369 459 # "Start game"
shot_until "$host_display" host-board 5 30 "16 30 47" "the creator's board"
click "$host_display" 392 32 # "Options"
click "$host_display" 480 411 # "Share map"
shot_until "$host_display" host-share-map 585 165 "$accent" "the creator's Send map button"
# "Copy link" puts the map's link on the creator's clipboard; the test hands it to the guest's display.
click "$host_display" 265 464 # "Copy link"
link=$(DISPLAY=$host_display timeout 5 xclip -o -selection clipboard)
[[ "$link" == http* ]] || fail "Copy link left no link on the clipboard: '$link'"
printf '%s' "$link" | DISPLAY=$guest_display xclip -i -selection clipboard
click "$host_display" 687 183 # "Send map"
await_social guest "^MAP" "the guest's inbox never got the map"
sleep 0.5
shot "$host_display" host-map-sent

# The guest: back to the friend list, where the pasted link opens the map; then the list reopened so that
# it asks the server at once, the inbox, "Open map" on the map's row and "Play map".
click "$guest_display" 379 333 # "Back" from the invite view
click "$guest_display" 702 464 # "Back" to the friend list
# The link pasted opens the same map; "Back" returns to the list.
click "$guest_display" 276 464 # "Paste map link"
shot_until "$guest_display" guest-pasted-map 190 330 "$accent" "the shared-map view of the pasted link"
click "$guest_display" 686 349 # "Back"
click "$guest_display" 702 464 # "Done"
click "$guest_display" 843 36
click "$guest_display" 720 58 # "Inbox"
shot_until "$guest_display" guest-inbox 600 165 "$accent" "the guest's Open map button"
click "$guest_display" 695 183 # "Open map"
shot_until "$guest_display" guest-shared-map 190 330 "$accent" "the guest's shared-map view"
click "$guest_display" 274 349 # "Play map"
shot_until "$guest_display" guest-board 5 30 "16 30 47" "the guest's board from the shared map"
echo "$name: passed (screenshots in $out)"
