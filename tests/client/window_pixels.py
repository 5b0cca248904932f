#!/usr/bin/env python3
"""Pixel questions the window scripts ask of a screenshot, read through ImageMagick as raw RGB.

  find PNG R G B [YMIN YMAX]   centre "x y count" of the largest patch of exactly that colour
  pixel PNG X Y                "r g b" at a point
  near BEFORE AFTER X Y R       pixels that changed between two shots within R of a point
  trail BEFORE AFTER X1 Y1 X2 Y2 R
                               pixels that changed between two shots along the segment, more than R away
                               from both ends
  differ A B X0 Y0 X1 Y1       over the box [X0, X1) x [Y0, Y1) of two pictures of one size: the mean
                               difference of a channel (0 to 255) and the percent of pixels where some
                               channel differs by more than 24
  count PNG R G B X0 Y0 X1 Y1  pixels of exactly that colour in the box
"""
import subprocess
import sys


def load(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True)
    width, height = (int(v) for v in size.stdout.split())
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return width, height, raw


def at(image, x, y):
    width, _, raw = image
    i = (y * width + x) * 3
    return raw[i], raw[i + 1], raw[i + 2]


def find(path, colour, ymin, ymax):
    width, height, raw = image = load(path)
    points = [(x, y) for y in range(max(ymin, 0), min(ymax, height)) for x in range(width) if at(image, x, y) == colour]
    # Greedy patches: a point within 60 pixels of a patch's first point joins it.
    patches = []
    for p in points:
        for patch in patches:
            q = patch[0]
            if (p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2 <= 60 * 60:
                patch.append(p)
                break
        else:
            patches.append([p])
    if not patches:
        print("none")
        return
    best = max(patches, key=len)
    print(sum(p[0] for p in best) // len(best), sum(p[1] for p in best) // len(best), len(best))


def trail(before, after, x1, y1, x2, y2, radius):
    a = load(before)
    b = load(after)
    changed = 0
    steps = 200
    for i in range(steps + 1):
        x = round(x1 + (x2 - x1) * i / steps)
        y = round(y1 + (y2 - y1) * i / steps)
        if min((x - x1) ** 2 + (y - y1) ** 2, (x - x2) ** 2 + (y - y2) ** 2) <= radius * radius:
            continue
        for dx in range(-3, 4):
            for dy in range(-3, 4):
                if at(a, x + dx, y + dy) != at(b, x + dx, y + dy):
                    changed += 1
    print(changed)


def near(before, after, x, y, radius):
    a = load(before)
    b = load(after)
    width, height, _ = a
    changed = 0
    for py in range(max(y - radius, 0), min(y + radius + 1, height)):
        for px in range(max(x - radius, 0), min(x + radius + 1, width)):
            if at(a, px, py) != at(b, px, py):
                changed += 1
    print(changed)


def differ(first, second, x0, y0, x1, y1):
    a = load(first)
    b = load(second)
    total = 0
    strong = 0
    n = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            d = [abs(p - q) for p, q in zip(at(a, x, y), at(b, x, y))]
            total += sum(d)
            strong += max(d) > 24
            n += 1
    print("%.2f %.1f" % (total / (3 * n), 100.0 * strong / n))


def count(path, colour, x0, y0, x1, y1):
    image = load(path)
    print(sum(at(image, x, y) == colour for y in range(y0, y1) for x in range(x0, x1)))


def main(argv):
    if argv[1] == "find":
        ymin, ymax = (int(argv[6]), int(argv[7])) if len(argv) > 7 else (0, 1 << 30)
        find(argv[2], (int(argv[3]), int(argv[4]), int(argv[5])), ymin, ymax)
    elif argv[1] == "pixel":
        print(*at(load(argv[2]), int(argv[3]), int(argv[4])))
    elif argv[1] == "near":
        near(argv[2], argv[3], *(int(v) for v in argv[4:7]))
    elif argv[1] == "trail":
        trail(argv[2], argv[3], *(int(v) for v in argv[4:9]))
    elif argv[1] == "differ":
        differ(argv[2], argv[3], *(int(v) for v in argv[4:8]))
    elif argv[1] == "count":
        count(argv[2], tuple(int(v) for v in argv[3:6]), *(int(v) for v in argv[6:10]))
    else:
        sys.exit("unknown question " + argv[1])


if __name__ == "__main__":
    main(sys.argv)
