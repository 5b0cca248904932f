#!/bin/bash
# The picture tool run twice gives the same bytes, the same as the pictures the build placed beside the
# game; the sizes hold the framing of the screens that show them, and the galaxy's light lies inside the
# part of the square the title menu shows. Usage: pictures_same.sh <pictures> <build folder> <out folder>
set -uo pipefail
pictures=$1
build=$2
out=$3
fail() {
    echo "pictures: $*" >&2
    exit 1
}
rm -rf "$out"
mkdir -p "$out/first" "$out/second"
"$pictures" "$out/first" || fail "the first run failed"
"$pictures" "$out/second" || fail "the second run failed"
for picture in galaxy-icon.png victory-homecoming.png; do
    cmp "$out/first/$picture" "$out/second/$picture" || fail "$picture differs between two runs"
    cmp "$out/first/$picture" "$build/$picture" || fail "$picture differs from the one beside the game"
done
command -v identify >/dev/null || exit 77 # ImageMagick reads the sizes and pixels
read -r w h <<<"$(identify -format '%w %h' "$out/first/galaxy-icon.png")"
[ "$w" -eq "$h" ] && [ "$w" -ge 1024 ] || fail "the galaxy is ${w}x${h}, not a square of at least 1024"
read -r w h <<<"$(identify -format '%w %h' "$out/first/victory-homecoming.png")"
[ "$w" -ge 1920 ] && [ "$h" -ge 1080 ] || fail "the homecoming is ${w}x${h}, smaller than 1920x1080"

# The galaxy's glow (the picture averaged over 8x8 blocks, so single stars fade into the sky), above the
# sky's level: at least 99 % of it within x 0 to 0.7 and y 0.14 to 0.815 of the side.
inside=$(convert "$out/first/galaxy-icon.png" -colorspace gray -filter box -resize 12.5% -depth 8 gray:- |
    python3 -c '
import sys
raw = sys.stdin.buffer.read()
side = int(len(raw) ** 0.5)
inside = total = 0
for y in range(side):
    for x in range(side):
        v = max(raw[y * side + x] - 30, 0)
        total += v
        inside += v if x < 0.7 * side and 0.14 * side <= y < 0.815 * side else 0
print(round(100.0 * inside / max(total, 1), 2))
')
awk -v i="$inside" 'BEGIN { exit !(i >= 99) }' || fail "only $inside % of the galaxy lies inside the title menu's part"
echo "pictures: same bytes twice, sizes and framing hold ($inside % of the galaxy inside)"
