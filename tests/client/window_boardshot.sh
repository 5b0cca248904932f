#!/bin/bash
# Renders the sample boards, battles, tooltip, arrivals panel and victory screen to PNG files on a private
# X server; every picture must be written. Usage: window_boardshot.sh <boardshot> <out folder> [victory picture]
set -uo pipefail
boardshot=$1
out=$2
name=window_boardshot
source "$(dirname "$0")/window_lib.sh"
work_folder
screen_size=1280x800 start_display
"$boardshot" "$work" ${3:+"$3"} > "$work/boardshot.log" 2>&1 || fail "boardshot failed: $(tail -n 5 "$work/boardshot.log")"
for shot in busy busy-whole select hide-path focus victory-0.3 victory-1.2 victory-2.4 victory-5.0; do
    [ -s "$work/$shot.png" ] || fail "$shot.png was not written"
done

# The victory screen without its picture: the gradient from (8, 18, 40) at the top to (24, 78, 95) at the
# bottom, and the "Yay!" button drawn selected in the accent colour.
command -v convert > /dev/null || exit 77 # ImageMagick reads the pixels
pixel() { convert "$work/$1.png" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:; }
[ "$(pixel victory-5.0 480 538)" = "24,78,95" ] || fail "victory gradient bottom is $(pixel victory-5.0 480 538)"
[ "$(pixel victory-5.0 395 440)" = "95,224,210" ] || fail "Yay! button is $(pixel victory-5.0 395 440)"

# Over the homecoming picture: the start of the settle is 5.5 % closer than its end, and the end shows
# the whole picture (compared with the picture scaled to the canvas, below the title where no firework or
# ship is drawn at 5 s).
[ $# -ge 3 ] || exit 0
convert "$3" -resize 960x540! "$work/scaled.png" || fail "could not scale $3"
differ() { python3 "$(dirname "$0")/window_pixels.py" differ "$1" "$2" 0 200 960 540 | cut -d' ' -f1; }
start=$(differ "$work/victory-picture-0.0.png" "$work/scaled.png")
end=$(differ "$work/victory-picture-5.0.png" "$work/scaled.png")
moved=$(differ "$work/victory-picture-0.0.png" "$work/victory-picture-5.0.png")
awk -v e="$end" 'BEGIN { exit !(e < 3) }' || fail "the settled victory screen is not the whole picture (mean $end)"
awk -v s="$start" -v e="$end" -v m="$moved" 'BEGIN { exit !(s > e + 3 && m > 3) }' ||
    fail "the start of the settle is framed like its end (start $start, end $end, between $moved)"
