#!/usr/bin/env python3
"""Draws the store's and the leaderboard's small pictures into content/sprites/: a picture of
the runner in each store item's material, the currency coin, the flags of the invented players,
and the rounded backings of the in-run price and currency. Run from the repository root after changing a store material; the PNGs are committed.
"""
import json
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            r, g, b, a = pixel(x, y)
            rows += bytes((round(r * 255), round(g * 255), round(b * 255), round(a * 255)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def colour(hex_or_list):
    if isinstance(hex_or_list, str):
        h = hex_or_list.lstrip("#")
        return tuple(int(h[i:i + 2], 16) / 255 for i in (0, 2, 4)) + (1.0,)
    return tuple(hex_or_list)


def material_colour(rel):
    with open(os.path.join(ROOT, rel)) as f:
        return colour(json.load(f)["color"])


def coverage(d):
    """Anti-aliased inside test from a signed distance in pixels (negative inside)."""
    return max(0.0, min(1.0, 0.5 - d))


def blend(under, over, k):
    return tuple(u * (1 - k * over[3]) + o * k * over[3] for u, o in zip(under, over))


def runner_picture(body):
    """The runner's figure facing the player, its body in `body`, on a pale round tile."""
    legs = material_colour("materials/runner-legs.material")
    skin = material_colour("materials/runner-skin.material")
    size = 128

    def capsule(x, y, cx, top, bottom, r):
        py = min(max(y, top), bottom)
        return math.hypot(x - cx, y - py) - r

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        out = (0, 0, 0, 0)
        tile = math.hypot(px - 64, py - 64) - 62
        out = blend(out, (0.95, 0.96, 0.99, 1), coverage(tile))
        out = blend(out, legs, coverage(capsule(px, py, 64, 86, 110, 15)))
        out = blend(out, body, coverage(capsule(px, py, 64, 56, 84, 22)))
        shade = tuple(c * 0.82 for c in body[:3]) + (1,)
        out = blend(out, shade, coverage(capsule(px, py, 64, 80, 86, 21)))
        out = blend(out, skin, coverage(math.hypot(px - 64, py - 32) - 15))
        return out

    return size, size, pixel


def coin():
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = math.hypot(px - 32, py - 32)
        out = blend((0, 0, 0, 0), colour("#c98a00"), coverage(d - 30))
        out = blend(out, colour("#ffc21a"), coverage(d - 25))
        bar = max(abs(px - 32) - 4, abs(py - 32) - 14)
        return blend(out, colour("#c98a00"), coverage(bar))

    return 64, 64, pixel


def rounded_panel(width, height, radius):
    """A white rounded rectangle (the interface tints it) filling the picture; drawn at the
    shape of the element it backs, so that the stretch to the element keeps its corners round."""

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        qx = max(abs(px - width / 2) - (width / 2 - radius), 0.0)
        qy = max(abs(py - height / 2) - (height / 2 - radius), 0.0)
        d = math.hypot(qx, qy) - radius
        return blend((1, 1, 1, 0), (1, 1, 1, 1), coverage(d))

    return width, height, pixel


# Backings of the in-run interface: name, size in pixels (half the element's canvas size), radius.
HUD_PANELS = {
    "hud-price-panel": (190, 68, 26),
    "hud-currency-panel": (150, 50, 22),
    "hud-level-panel": (140, 50, 22),
}


# Flags of invented places: a pattern and its colours.
FLAGS = {
    "amberlee": ("bands", ["#1b4f9c", "#f4c430", "#1b4f9c"]),
    "brisko": ("columns", ["#2e8b57", "#f4c430", "#5b2a86"]),
    "corvany": ("cross", ["#8b1e3f", "#f7f3e3"]),
    "dunmere": ("disc", ["#f7f3e3", "#e0502a"]),
    "eskelund": ("diagonal", ["#14365d", "#7fc8a9"]),
    "fallow": ("chevron", ["#f2f2f2", "#2b2b2b", "#3aa655"]),
    "grenhaven": ("stripes", ["#0b6e4f", "#f2e8cf"]),
    "holloway": ("quarters", ["#c8102e", "#f9e547"]),
    "istra": ("diamond", ["#5b2a86", "#f4d35e"]),
    "jorvik": ("border", ["#e07a1f", "#18324d"]),
}


def flag(pattern, colours):
    w, h = 48, 32
    c = [colour(x) for x in colours]

    def pixel(x, y):
        u, v = (x + 0.5) / w, (y + 0.5) / h
        if pattern == "bands":
            k = c[min(int(v * 3), 2)]
        elif pattern == "columns":
            k = c[min(int(u * 3), 2)]
        elif pattern == "cross":
            k = c[1] if abs(u - 0.36) < 0.09 or abs(v - 0.5) < 0.13 else c[0]
        elif pattern == "disc":
            k = c[1] if math.hypot((u - 0.5) * w, (v - 0.5) * h) < 9 else c[0]
        elif pattern == "diagonal":
            k = c[0] if u + v < 1 else c[1]
        elif pattern == "chevron":
            k = c[2] if u < 0.45 - abs(v - 0.5) * 0.9 else c[0] if v < 0.5 else c[1]
        elif pattern == "stripes":
            k = c[int(v * 7) % 2]
        elif pattern == "quarters":
            k = c[(int(u * 2) + int(v * 2)) % 2]
        elif pattern == "diamond":
            k = c[1] if abs(u - 0.5) * w + abs(v - 0.5) * h * 1.2 < 12 else c[0]
        else:  # border
            k = c[0] if min(u, 1 - u) * w < 5 or min(v, 1 - v) * h < 5 else c[1]
        return k

    return w, h, pixel


def main():
    with open(os.path.join(ROOT, "store", "catalogue.json")) as f:
        items = json.load(f)["fields"]["storeItems"]
    for item_path in items:
        name = os.path.splitext(os.path.basename(item_path))[0]
        with open(os.path.join(ROOT, item_path)) as f:
            material = json.load(f)["fields"]["material"]
        write_png(os.path.join(ROOT, "sprites", "store", name + ".png"),
                  *runner_picture(material_colour(material)))
    write_png(os.path.join(ROOT, "sprites", "coin.png"), *coin())
    for name, (w, h, r) in HUD_PANELS.items():
        write_png(os.path.join(ROOT, "sprites", name + ".png"), *rounded_panel(w, h, r))
    for name, (pattern, colours) in FLAGS.items():
        write_png(os.path.join(ROOT, "sprites", "flags", name + ".png"), *flag(pattern, colours))


if __name__ == "__main__":
    main()
