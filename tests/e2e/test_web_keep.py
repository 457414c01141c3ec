"""A player's own level leaving the editor and coming back to it: the game page playing a
level handed over to it and returning when it ends, links, the browser's storage,
downloads and opened files, in headless Chromium. KREL_WEB_SITE is the page's folder;
KREL_LINUX_BIN's folder is the native build tree, whose krel_levelc and pictures the
page's output is compared with."""

import base64
import json
import os
import struct
import subprocess
import tempfile
import unittest

from krelweb import HarnessFailure
from krelwin import (CELL, EARTH, EXIT, FIELD_SIDE, FIELD_X, FIELD_Y, FOOD, MUSHROOM, SAND, WATER,
                     box_shown, earth_level, level_bytes, menu_start_highlighted, play_screen,
                     straight_level, water_above_head)
from test_web import LINUX_GAME, SHOTS, PageTestCase

NATIVE = os.path.dirname(LINUX_GAME) if LINUX_GAME else ""
LEVELC = os.path.join(NATIVE, "tools", "levelc", "krel_levelc")
# The pictures each kind is drawn with, food to earth (the game's own list, AssetIds.h).
PICTURES = {FOOD: "krel", EXIT: "exit", WATER: "more", MUSHROOM: "muxomor", SAND: "pesok",
            EARTH: "zemla"}
SOURCE_CHARS = {FOOD: "*", EXIT: "E", WATER: "~", MUSHROOM: "M", SAND: "s", EARTH: "."}


def painted_level():
    """A level that keeps every rule, with a patch of each kind far from level 1's start:
    PAINTED names some of them."""
    g = earth_level()
    for i in range(10):
        g[4 + i][4] = FOOD  # (5..14, 5)
    g[19][4] = EXIT
    patches = {MUSHROOM: (5, 15), SAND: (30, 15), WATER: (10, 30)}
    for kind, (x, y) in patches.items():
        for dx in range(3):
            for dy in range(3):
                g[x - 1 + dx][y - 1 + dy] = kind
    return g


# Cells of each kind in painted_level(), away from level 1's snake: (x, y) -> kind.
PAINTED = {(6, 5): FOOD, (20, 5): EXIT, (6, 16): MUSHROOM, (31, 16): SAND, (11, 31): WATER,
           (20, 20): EARTH, (1, 1): WATER}


def source_text(grid, name="Painted"):
    rows = ["".join(SOURCE_CHARS[grid[x][y]] for x in range(FIELD_SIDE)) for y in range(FIELD_SIDE)]
    return f"# {name}\n\n" + "\n".join(rows) + "\n"


def compile_level(test, source, level=1):
    """krel_levelc's .lev for the source text, or the test is skipped without one."""
    if not os.access(LEVELC, os.X_OK):
        test.skipTest(f"no native krel_levelc at {LEVELC!r} (KREL_LINUX_BIN names the build)")
    folder = tempfile.mkdtemp(prefix="krel-keep-")
    src, out = os.path.join(folder, "level.txt"), os.path.join(folder, f"{level}.lev")
    with open(src, "w", encoding="utf-8") as f:
        f.write(source)
    run = subprocess.run([LEVELC, "--level", str(level), "--out", out, src],
                         capture_output=True, text=True, timeout=30)
    test.assertEqual(run.returncode, 0, run.stderr)
    with open(out, "rb") as f:
        return f.read()


def picture(name):
    """A 24-bit BMP of the native build's assets as rows of (r, g, b), top row first."""
    path = os.path.join(NATIVE, "assets", f"{name}.bmp")
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(abs(height)):
        row = offset + stride * (abs(height) - 1 - y if height > 0 else y)
        rows.append([tuple(data[row + 3 * x + 2 - c] for c in range(3)) for x in range(width)])
    return rows


def cells_drawn_as_pictures(frame, cells):
    """The cells, (x, y) -> kind, whose pixels in the frame are not their kind's
    picture."""
    wrong = []
    for (x, y), kind in cells.items():
        tile = picture(PICTURES[kind])
        left, top = FIELD_X + CELL * x, FIELD_Y + CELL * y
        if any(frame.pixel(left + i, top + j) != colour
               for j, row in enumerate(tile) for i, colour in enumerate(row)):
            wrong.append((x, y, kind))
    return wrong


class KeepTestCase(PageTestCase):
    def address(self):
        """Where the page is, or None while it is between pages."""
        try:
            return self.page("location.href")
        except HarnessFailure:
            return None

    def wait_address(self, url, what, timeout=20.0):
        self.browser.wait_for(lambda: self.address() == url and self.page(
            "document.readyState") == "complete", what, timeout)

    def hand_over(self, play, url="index.html#play"):
        """The game page opened with the text `play` (or nothing) in the tab's storage, as
        the editor leaves it (a plain file of the site first: the same origin, so the
        same storage)."""
        self.browser.navigate(self.server.url + "licences/DejaVu.txt")
        self.page("sessionStorage.removeItem('krel.play')" if play is None else
                  f"sessionStorage.setItem('krel.play', {json.dumps(play)})")
        self.browser.navigate(self.server.url + url)

    def play_entry(self, lev, level=1, back="licences/DejaVu.txt#back"):
        """The hand-off's text for a level's bytes."""
        return json.dumps({"level": level, "lev": base64.b64encode(lev).decode(),
                           "back": self.server.url + back})


class HandOff(KeepTestCase):
    """The game page with a level handed to it."""

    def test_the_level_plays_from_its_start_and_esc_yes_goes_back(self):
        grid = painted_level()
        lev = compile_level(self, source_text(grid))
        self.assertEqual(lev, level_bytes(grid), "krel_levelc wrote the painted level")
        back = self.server.url + "licences/DejaVu.txt#back"
        self.hand_over(self.play_entry(lev))
        frame = self.browser.wait_frame(play_screen, "the level at once, no menu")
        frame.save_png(os.path.join(SHOTS, "keep-play-handed.png"))
        self.assertEqual(cells_drawn_as_pictures(frame, PAINTED), [])
        self.browser.press("Escape")
        self.browser.wait_frame(box_shown, "the Esc box")
        self.browser.press("KeyY")
        self.wait_address(back, "the page it came from")

    def test_losing_the_last_life_or_winning_goes_back(self):
        # Water above the head kills the snake on its first step, four times; the straight
        # level is won by waiting.
        for how, grid, timeout in [("lost", water_above_head(1), 120),
                                   ("won", straight_level(), 60)]:
            with self.subTest(how):
                back = f"licences/DejaVu.txt#{how}"
                self.hand_over(self.play_entry(level_bytes(grid), back=back))
                self.browser.wait_frame(play_screen, "the level")
                self.wait_address(self.server.url + back, f"the way back once {how}", timeout)

    def test_anything_but_a_sound_hand_off_leaves_the_page_as_before(self):
        entry = json.loads(self.play_entry(level_bytes(straight_level())))
        for what, play, url in [
                ("a hand-off without #play", entry, "index.html"),
                ("#play without a hand-off", None, "index.html#play"),
                ("not JSON", "{level: 1", "index.html#play"),
                ("level 11", {**entry, "level": 11}, "index.html#play"),
                ("level as text", {**entry, "level": "1"}, "index.html#play"),
                ("bytes not base64", {**entry, "lev": "not base64!"}, "index.html#play"),
                ("back to another site", {**entry, "back": "https://example.org/"},
                 "index.html#play"),
                ("back as script", {**entry, "back": "javascript:alert(1)"}, "index.html#play")]:
            with self.subTest(what):
                self.hand_over(play if play is None or isinstance(play, str) else json.dumps(play),
                               url)
                self.browser.wait_frame(menu_start_highlighted, "the menu")


if __name__ == "__main__":
    unittest.main()
