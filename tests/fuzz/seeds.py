"""Writes the fuzz targets' seed corpora: a few inputs that reach the main paths.

usage: seeds.py OUT_DIR   (makes OUT_DIR/level and OUT_DIR/loop)
"""
import os
import struct
import sys

out = sys.argv[1]
WATER, EARTH, FOOD, EXIT, MUSHROOM, SAND = 2, 5, 0, 1, 3, 4


def level(cells):
    return b"".join(struct.pack("<i", c) for c in cells)


def earth_ring():
    cells = [EARTH] * 1600
    for i in range(40):
        for x, y in ((i, 0), (i, 39), (0, i), (39, i)):
            cells[x * 40 + y] = WATER
    return cells


def keys(*states):
    return bytes((list(states) * 16)[:16])


UP, DOWN, LEFT, RIGHT = 1, 2, 4, 8
ring = earth_ring()
fed = list(ring)
for i in range(10):
    fed[24 * 40 + 30 - i] = FOOD  # straight up from level 1's start
fed[24 * 40 + 15] = EXIT
odd = list(ring)
odd[24 * 40 + 33] = MUSHROOM
odd[3] = -7
odd[4] = 0x7FFFFFFF
seeds = {
    "level": {
        "empty-file": bytes([0]) + keys(0),
        "short-read": bytes([0]) + keys(UP) + level(ring)[:4001],
        "earth-turns": bytes([0]) + keys(UP, LEFT, DOWN, RIGHT) + level(ring),
        "food-and-exit": bytes([0]) + keys(UP) + level(fed),
        "mushroom-and-odd-cells": bytes([0]) + keys(UP, RIGHT) + level(odd),
        "level-ten": bytes([9]) + keys(LEFT, UP) + level(ring),
        "too-long": bytes([4]) + keys(UP) + level(ring) + b"\x05" * 99,
    },
    # Whether level 1 is there, then records: opcode, operands (see LoopFuzz.cpp).
    "loop": {
        # Enter held in the menu starts a game; wait; Esc asks; Y answers Yes.
        "esc-yes": bytes([1, 0, 0, 1, 9, 20, 16, 2, 1, 9, 10, 16, 0, 0, 0, 0, 0, 12]),
        # A game, Esc, then clicks near the box's buttons and at the far ends.
        "esc-clicks": bytes([1, 0, 0, 1, 9, 5, 16, 0, 0, 0, 3, 0, 0, 0, 60, 3, 1, 0, 0, 60,
                             3, 0, 0, 3, 0x80, 0, 0, 0, 0xFE, 0x95, 0x7E, 0x16, 4, 1, 0, 0, 0, 0]),
        # Pads: a report of device 0 when there is none; the pad plugged in; A held
        # starts a game; the stick steers; B asks, the d-pad and A answer; pulled out.
        "pad": bytes([1, 7, 0, 0, 7, 2, 10, 0, 1, 9, 5, 16, 10, 0, 0, 10, 0, 2, 0x80, 0, 0, 0, 0, 0,
                      0, 0, 9, 20, 16, 6, 0, 1, 6, 0, 14, 6, 0, 0, 9, 3, 16, 7, 2]),
        # Window events, focus away and back, F11, keys held without events.
        "window": bytes([1, 5, 1, 0, 0, 15, 5, 2, 5, 4, 5, 6, 8, 4, 1, 8, 9, 30, 16, 8, 4, 0, 8]),
        # Focus lost while playing: an Esc then never reaches the window; focus back.
        "away": bytes([1, 0, 0, 1, 9, 5, 16, 5, 1, 0, 0, 0, 9, 5, 16, 2, 1]),
        # Down and Enter in the menu: the game ends.
        "menu-exit": bytes([1, 8, 5, 1, 1, 9, 10, 16, 0, 0, 1, 9, 10, 16]),
        # Level 1 missing: Enter in the menu brings its error box, Enter closes it.
        "level-missing": bytes([0, 0, 0, 1, 9, 5, 16, 0, 0, 1, 2, 1, 9, 5, 16]),
        # A game left to play: the snake runs into the water and its death pause begins.
        "long-play": bytes([1, 0, 0, 1, 9, 63, 30] + [9, 63, 39] * 30 + [6, 0, 0]),
    },
}
for target, files in seeds.items():
    os.makedirs(os.path.join(out, target), exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(out, target, name), "wb") as f:
            f.write(data)
