"""A player's own level leaving the editor and coming back to it: the game page playing a
level handed over to it and returning when it ends, links, the browser's storage,
downloads and opened files, in headless Chromium. KREL_WEB_SITE is the page's folder;
KREL_LINUX_BIN's folder is the native build tree, whose krel_levelc the page's files are
compared with."""

import base64
import json
import os
import random
import struct
import subprocess
import tempfile
import unittest
import zlib

from krelweb import START_SECONDS, Browser, HarnessFailure
from krelwin import (CELL, EARTH, EXIT, FIELD_SIDE, FIELD_X, FIELD_Y, FOOD, MUSHROOM, SAND, WATER,
                     box_shown, earth_level, level_bytes, menu_exit_highlighted,
                     menu_start_highlighted, play_screen, straight_level, water_above_head)
from test_web import LINUX_GAME, SHOTS, SITE, PageTestCase
from test_web_editor import unwinnable_level

NATIVE = os.path.dirname(LINUX_GAME) if LINUX_GAME else ""
LEVELC = os.path.join(NATIVE, "tools", "levelc", "krel_levelc")
# The pictures each kind is drawn with, food to earth (the game's own list, AssetIds.h).
PICTURES = {FOOD: "krel", EXIT: "exit", WATER: "more", MUSHROOM: "muxomor", SAND: "pesok",
            EARTH: "zemla"}
SOURCE_CHARS = {FOOD: "*", EXIT: "E", WATER: "~", MUSHROOM: "M", SAND: "s", EARTH: "."}


def water_above_head_painted():
    """painted_level() with water on the cell above level 1's head, (25, 24)."""
    g = painted_level()
    g[24][23] = WATER
    return g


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
    """A tile the site ships (the game's own 24-bit BMP) as rows of (r, g, b), top row
    first."""
    path = os.path.join(SITE, "tiles", f"{name}.bmp")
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
        the editor leaves it."""
        script = self.browser.call("Page.addScriptToEvaluateOnNewDocument", source=(
            "if (location.protocol === 'http:') " +
            ("sessionStorage.removeItem('krel.play')" if play is None else
             f"sessionStorage.setItem('krel.play', {json.dumps(play)})")))["identifier"]
        self.browser.navigate("about:blank")
        self.browser.navigate(self.server.url + url)
        self.browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=script)

    def play_entry(self, lev, level=1, back="index.html?back"):
        """The hand-off's text for a level's bytes."""
        return json.dumps({"level": level, "lev": base64.b64encode(lev).decode(),
                           "back": self.server.url + back})


class HandOff(KeepTestCase):
    """The game page with a level handed to it."""

    def test_the_level_plays_from_its_start_and_esc_yes_goes_back(self):
        grid = painted_level()
        lev = level_bytes(grid)
        # The desktop's own file for it, where the native build is at hand.
        if os.access(LEVELC, os.X_OK):
            self.assertEqual(compile_level(self, source_text(grid)), lev)
        self.hand_over(self.play_entry(lev))
        frame = self.browser.wait_frame(play_screen, "the level at once, no menu",
                                         START_SECONDS)
        frame.save_png(os.path.join(SHOTS, "keep-play-handed.png"))
        self.assertEqual(cells_drawn_as_pictures(frame, PAINTED), [])
        self.browser.press("Escape")
        self.browser.wait_frame(box_shown, "the Esc box")
        self.browser.press("KeyY")
        self.wait_address(self.server.url + "index.html?back", "the page it came from")
        self.browser.wait_frame(menu_start_highlighted, "the game's menu there", START_SECONDS)

    def test_losing_the_last_life_or_winning_goes_back(self):
        # Water above the head kills the snake on its first step, four times; the straight
        # level is won by waiting.
        for how, grid, timeout in [("lost", water_above_head(1), 120),
                                   ("won", straight_level(), 60)]:
            with self.subTest(how):
                back = f"index.html?{how}"
                self.hand_over(self.play_entry(level_bytes(grid), back=back))
                self.browser.wait_frame(play_screen, "the level", START_SECONDS)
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
                self.browser.wait_frame(menu_start_highlighted, "the menu", START_SECONDS)



def broken_links(code):
    """Links that hold no level, made from a sound level's code: (what, fragment, words
    the message has)."""
    data = bytearray(base64.urlsafe_b64decode(code + "=" * (-len(code) % 4)))

    def remade(index, value):
        """The code with one byte changed and its check made right again."""
        changed = bytearray(data)
        changed[index] = value
        changed[-4:] = struct.pack("<I", zlib.crc32(bytes(changed[:-4])))
        return base64.urlsafe_b64encode(bytes(changed)).decode().rstrip("=")

    one_changed = code[:400] + ("B" if code[400] == "A" else "A") + code[401:]
    # The code's bytes: its format, the level, three bits a cell from (1, 1), the check.
    return [("empty", "#edit=", "empty"),
            ("not base64", "#edit=%%not*base64", "character 1"),
            ("too long", "#edit=" + "A" * 2100, "too long"),
            ("cut short", "#edit=" + code[:len(code) // 2], "cut short"),
            ("extra characters", "#edit=" + code + "AAAA", "extra characters"),
            ("one character changed", "#edit=" + one_changed, "changed, lost or swapped"),
            ("a cell of no kind", "#edit=" + remade(2, data[2] | 7), "cell (1, 1)"),
            ("level 11", "#edit=" + remade(1, 11), "level 11"),
            ("another version", "#edit=" + remade(0, 99), "another version"),
            ("cut short, to play", "#play=" + code[:len(code) // 2], "cut short"),
            ("one character changed, to play", "#play=" + one_changed, "changed, lost or swapped")]


# A level of every kind at random: the most a link must hold.
def random_cells(seed):
    rng = random.Random(seed)
    return [rng.randrange(6) for _ in range(FIELD_SIDE * FIELD_SIDE)]


def cells_of(grid):
    """grid[x-1][y-1] -> the editor's cells, column by column."""
    return [grid[x][y] for x in range(FIELD_SIDE) for y in range(FIELD_SIDE)]


class Keep(KeepTestCase):
    """The editor's Play, Share, Download, Open and the levels kept in the browser."""

    def open_editor(self, fragment=""):
        # From another page: from the editor itself only the fragment would change.
        self.browser.navigate("about:blank")
        self.browser.navigate(self.server.url + "editor.html" + fragment)
        self.wait_keep()

    def wait_keep(self):
        self.browser.wait_for(lambda: self.page(
            "!!(window.krelEditor && krelEditor.rules && document.querySelector('#keep button'))"),
            "the editor with its keep buttons")

    def load(self, cells, level=1, name=""):
        self.page(f"krelEditor.load({{level: {level}, cells: Uint8Array.from({json.dumps(cells)}),"
                  f" name: {json.dumps(name)}}})")

    def level(self):
        return self.page("(() => { const l = krelEditor.level();"
                         " return {level: l.level, cells: Array.from(l.cells), name: l.name}; })()")

    def message(self):
        return self.page("[document.getElementById('message').textContent,"
                         " document.getElementById('message').className]")

    def press_button(self, text):
        """Clicks the keep button, or the message's, that reads `text` as a player would."""
        point = self.page(f"""(() => {{
          const b = [...document.querySelectorAll('#keep button, #message button')].find(
            (b) => b.textContent === {json.dumps(text)} && b.offsetParent);
          if (!b) return null;
          b.scrollIntoView({{block: 'nearest'}});
          const r = b.getBoundingClientRect();
          return [r.x + r.width / 2, r.y + r.height / 2];
        }})()""")
        self.assertIsNotNone(point, f"a button {text!r} on show")
        self.browser.click(point)

    def test_play_shows_the_level_and_esc_yes_comes_back_to_it_unchanged(self):
        self.open_editor()
        cells = cells_of(painted_level())
        self.load(cells, name="Four patches")
        self.press_button("Play")
        self.wait_address(self.server.url + "index.html#play", "the game page")
        frame = self.browser.wait_frame(play_screen, "the edited level in the game",
                                         START_SECONDS)
        frame.save_png(os.path.join(SHOTS, "keep-play-edited.png"))
        self.assertEqual(cells_drawn_as_pictures(frame, PAINTED), [])
        self.browser.press("Escape")
        self.browser.wait_frame(box_shown, "the Esc box")
        self.browser.press("KeyY")
        self.browser.wait_for(lambda: (self.address() or "").startswith(
            self.server.url + "editor.html"), "the editor again")
        self.wait_keep()
        self.assertEqual(self.level(), {"level": 1, "cells": cells, "name": "Four patches"})

    def test_share_links_open_the_level_in_a_fresh_page_and_in_the_game(self):
        self.open_editor()
        for seed in range(3):  # the most a link must hold, at most 2,000 characters
            self.load(random_cells(seed), level=1 + seed)
            self.press_button("Share")
            for link in ("keep-edit-link", "keep-play-link"):
                text = self.page(f"document.getElementById('{link}').value")
                self.assertLessEqual(len(text), 2000, f"{link} of a random level")
        cells = cells_of(painted_level())
        self.load(cells, level=1, name="Shared")
        self.press_button("Share")
        self.shot("keep-share.png")
        edit, play = self.page("[document.getElementById('keep-edit-link').value,"
                               " document.getElementById('keep-play-link').value]")
        self.assertTrue(edit.startswith(self.server.url + "editor.html#edit="), edit)
        self.assertTrue(play.startswith(self.server.url + "editor.html#play="), play)
        with Browser(SHOTS, self.id() + "-fresh") as fresh:
            fresh.navigate(edit)
            fresh.wait_for(lambda: fresh.evaluate(
                "!!(window.krelEditor && krelEditor.rules"
                " && document.querySelector('#keep button'))"),
                "the editor in a fresh browser")
            self.assertEqual(fresh.evaluate("Array.from(krelEditor.level().cells)"), cells)
            self.assertEqual(fresh.evaluate("krelEditor.level().level"), 1)
            fresh.navigate(play)
            frame = fresh.wait_frame(play_screen, "the shared level straight in the game",
                                     START_SECONDS)
            self.assertEqual(cells_drawn_as_pictures(frame, PAINTED), [])
            self.assertEqual(fresh.errors, [])

    def test_broken_links_say_why_and_change_nothing(self):
        self.open_editor()
        cells = cells_of(painted_level())
        self.load(cells, level=2, name="Kept")
        self.press_button("Share")
        code = self.page("document.getElementById('keep-edit-link').value").split("#edit=")[1]
        self.page("localStorage.setItem('krel.levels', JSON.stringify([]))")
        for what, fragment, words in broken_links(code):
            with self.subTest(what):
                self.page("krelEditor.say('')")
                self.page(f"location.hash = {json.dumps(fragment)}")
                self.browser.wait_for(lambda: self.message()[1] == "error", f"a message for {what}")
                self.assertIn(words, self.message()[0])
                self.assertEqual(self.level(), {"level": 2, "cells": cells, "name": "Kept"})
                self.assertEqual(self.address(), self.server.url + "editor.html")
        self.shot("keep-broken-link.png")
        # Opened with a broken link, the editor shows the level it last had.
        self.open_editor("#edit=" + code[:len(code) // 2])
        self.assertEqual(self.message()[1], "error")
        self.assertEqual(self.level(), {"level": 2, "cells": cells, "name": "Kept"})

    def broken_levels(self):
        """Levels the game must not be handed: (what, cells, the rules' tags)."""
        eleven = painted_level()
        eleven[30][30] = FOOD
        gap = painted_level()
        gap[0][20] = EARTH
        return [("a new level", cells_of(earth_level()), ["food-count", "exit-count"]),
                ("water above the head", cells_of(water_above_head_painted()),
                 ["start-room"]),
                ("eleven food", cells_of(eleven), ["food-count"]),
                ("a gap in the ring", cells_of(gap), ["ring"])]

    def tags(self):
        return self.page("(() => { const v = document.getElementById('verdict');"
                         " return v.dataset.state === 'problems' &&"
                         " [...document.querySelectorAll('#problems code')].map((c) => c.textContent);"
                         " })()")

    def test_play_and_a_play_link_take_only_a_level_that_keeps_every_rule(self):
        self.open_editor()
        for what, cells, tags in self.broken_levels():
            with self.subTest(what):
                self.load(cells, name=what)
                self.browser.wait_for(lambda: self.tags() == tags, f"the verdict {tags}")
                self.press_button("Play")
                self.browser.wait_for(lambda: self.message()[1] == "error", "the refusal")
                self.assertIn(f"Not played: this level breaks {len(tags)} rule", self.message()[0])
                self.assertEqual(self.address(), self.server.url + "editor.html")
        self.shot("keep-refused-play.png")
        for what, cells, tags in self.broken_levels():
            with self.subTest(f"{what}, from a link"):
                code = self.page(f"krelEditor.rules.encodeLink(1, Uint8Array.from({cells}))")
                self.open_editor("#play=" + code)
                self.browser.wait_for(lambda: self.tags() == tags, f"the verdict {tags}")
                self.assertEqual(self.level()["cells"], cells)
                self.assertEqual(self.message()[1], "error")
                self.assertIn("was not played", self.message()[0])
                self.assertEqual(self.address(), self.server.url + "editor.html")
        self.shot("keep-refused-play-link.png")
        # The planner finds no win, the player may know better: it plays.
        cells = unwinnable_level()
        code = self.page(f"krelEditor.rules.encodeLink(1, Uint8Array.from({cells}))")
        self.browser.navigate("about:blank")
        self.browser.navigate(self.server.url + "editor.html#play=" + code)
        self.wait_address(self.server.url + "index.html#play", "the game page")
        self.browser.wait_frame(play_screen, "a level that keeps the rules, in the game",
                                START_SECONDS)

    def test_a_shipped_level_opens_as_it_ships_and_plays(self):
        self.open_editor()
        chooser = "document.getElementById('shipped')"
        names = self.page(f"[...{chooser}.options].map((o) => o.textContent)")
        self.assertEqual(names[1:4], ["1: The Meadow", "2: Twin Ponds", "3: Mushroom Wood"])
        self.assertEqual(len(names), 11)
        self.page(f"(() => {{ const s = {chooser}; s.value = '3';"
                  " s.dispatchEvent(new Event('change')); })()")
        level = self.level()
        self.assertEqual((level["level"], level["name"]), (3, "Mushroom Wood"))
        compiled = os.path.join(NATIVE, "run", "3.lev")
        if os.path.exists(compiled):
            with open(compiled, "rb") as f:
                self.assertEqual(self.page("Array.from(krelEditor.rules.levFile("
                                           "krelEditor.level().cells))"), list(f.read()))
        self.browser.wait_for(lambda: self.page(
            "document.getElementById('verdict').dataset.state === 'won'"), "shipped level 3 won")
        self.shot("keep-shipped-open.png")
        self.press_button("Play")
        self.wait_address(self.server.url + "index.html#play", "the game page")
        self.browser.wait_frame(play_screen, "shipped level 3 in the game", START_SECONDS)

    def test_a_lev_at_the_wrong_number_offers_the_number_where_it_starts_safely(self):
        self.open_editor()
        self.page("(() => { const s = document.getElementById('shipped'); s.value = '2';"
                  " s.dispatchEvent(new Event('change')); })()")
        lev = bytes(self.page("Array.from(krelEditor.rules.levFile(krelEditor.level().cells))"))
        self.load(cells_of(earth_level()), level=1)
        path = os.path.join(tempfile.mkdtemp(prefix="krel-keep-lev-"), "ponds.lev")
        with open(path, "wb") as f:
            f.write(lev)
        self.open_file(path)
        self.browser.wait_for(lambda: "ponds.lev" in self.message()[0], "the hint")
        text, kind = self.message()
        self.assertEqual(kind, "error")
        self.assertIn("at level 1 the snake starts on a deadly cell", text)
        self.assertIn("It starts safely at level 2", text)
        self.shot("keep-lev-wrong-number.png")
        self.press_button("Use level 2")
        self.assertEqual(self.level()["level"], 2)
        self.browser.wait_for(lambda: self.page(
            "document.getElementById('verdict').dataset.state === 'won'"), "level 2's verdict")
        self.assertEqual(self.message(), ["", ""], "the hint goes with the switch")
        self.page("document.querySelector('#undo').click()")
        self.assertEqual(self.level()["level"], 1, "one step to undo")

    def test_junk_in_storage_is_dropped_and_told_once_with_how_much(self):
        self.open_editor()
        code = self.page(f"krelEditor.rules.encodeLink(2, Uint8Array.from({cells_of(painted_level())}))")
        entries = [{"name": "Kept", "level": 2, "code": code}, None, "text", {"name": 5},
                   {"name": "x" * 300, "level": 2, "code": code}]
        self.page(f"localStorage.setItem('krel.levels', {json.dumps(json.dumps(entries))});"
                  "localStorage.setItem('krel.current', '{not json')")
        self.browser.reload()
        self.wait_keep()
        text, kind = self.message()
        self.assertEqual(kind, "error")
        self.assertIn("3 entries of the 5 in the levels kept in this browser could not be read", text)
        self.assertIn("The level left in this browser last time could not be read (9 characters)",
                      text)
        listed = ("[...document.querySelectorAll('#keep-list li button:first-child')]"
                  ".map((b) => b.textContent)")
        self.assertEqual(self.page(listed), ["Kept", "x" * 60])
        self.browser.reload()
        self.wait_keep()
        self.assertEqual(self.message(), ["", ""], "told once")
        self.assertEqual(self.page(listed), ["Kept", "x" * 60])

    def test_names_are_cut_to_sixty_and_kept_apart_from_the_pages_direction(self):
        self.open_editor()
        # A right-to-left override that no PDF closes, and far too long.
        name = "\u202eevil" + "y" * 300
        self.load(cells_of(painted_level()), name=name)
        self.assertEqual(self.level()["name"], name[:60])
        self.page("document.getElementById('keep-levels').open = true")
        self.press_button("Save")
        self.assertEqual(self.message()[0], f"Saved “\u2068{name[:60]}\u2069”.")
        self.assertEqual(self.page("document.querySelector('#keep-list li button bdi').textContent"),
                         name[:60])
        self.shot("keep-isolated-name.png")
        # The message goes with the next change, the list's name stays.
        self.press_button("Share")
        # The copy's own words: the clipboard answers later, and Save's are still shown.
        self.browser.wait_for(lambda: self.message()[0] in (
            "The link is copied.", "Select the link and copy it."), "the copy's message")
        self.page("document.getElementById('new').click()")
        self.assertEqual(self.message(), ["", ""])

    def test_a_link_of_the_first_format_still_opens(self):
        self.open_editor()
        cells = cells_of(painted_level())
        code = self.page(f"krelEditor.rules.encodeLink(4, Uint8Array.from({cells}))")
        data = bytearray(base64.urlsafe_b64decode(code + "=" * (-len(code) % 4)))[:-4]
        data[0] = 1
        old = base64.urlsafe_b64encode(bytes(data)).decode().rstrip("=")
        self.assertEqual(len(old), 803)
        self.open_editor("#edit=" + old)
        self.assertEqual(self.level(), {"level": 4, "cells": cells, "name": ""})

    def test_downloads_are_what_krel_levelc_makes_of_the_source(self):
        folder = tempfile.mkdtemp(prefix="krel-keep-downloads-")
        self.browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=folder)
        self.open_editor()
        grid = painted_level()
        self.load(cells_of(grid), level=1, name="Walk: the/meadow")
        self.press_button("Download .lev")
        self.press_button("Download source")
        names = ["Walk- the-meadow.lev", "Walk- the-meadow.txt"]
        self.browser.wait_for(lambda: all(os.path.exists(os.path.join(folder, n)) for n in names),
                              f"{names} in the downloads")
        with open(os.path.join(folder, names[0]), "rb") as f:
            lev = f.read()
        with open(os.path.join(folder, names[1]), encoding="utf-8") as f:
            source = f.read()
        self.assertEqual(lev, level_bytes(grid))
        self.assertEqual(lev, compile_level(self, source))

    def test_open_takes_a_lev_or_a_source_and_refuses_broken_files(self):
        folder = tempfile.mkdtemp(prefix="krel-keep-files-")
        grid = painted_level()
        lev, source = level_bytes(grid), source_text(grid)
        # The first earth cell of the source, (2, 2), as a value defined in its header.
        defined = source.replace("\n\n", "\ndefine ? 42\n\n", 1).replace(".", "?", 1)
        refused = [("short.lev", lev[:-4], "6396"),
                   ("long.lev", lev + lev[:4], "6404"),
                   ("unknown.lev", lev[:40] + struct.pack("<i", 42) + lev[44:], "holds 42"),
                   ("defined.txt", defined.encode(), "cell (2, 2) holds 42"),
                   ("syntax.txt", source.replace("~", "x", 1).encode(), "doesn't read"),
                   ("picture.png", b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "6400 bytes"),
                   ("huge.txt", b"." * (1 << 20), "too large")]
        files = {"good.lev": lev, "good.txt": source_text(grid, "From a file").encode(),
                 **{name: data for name, data, _ in refused}}
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        self.open_editor()
        start = self.level()
        self.open_file(os.path.join(folder, "good.lev"))
        self.browser.wait_for(lambda: self.level()["cells"] == cells_of(grid),
                              "the .lev on the field")
        self.assertEqual(self.level()["name"], "good")
        self.load(start["cells"], level=3)
        self.open_file(os.path.join(folder, "good.txt"))
        self.browser.wait_for(lambda: self.level()["cells"] == cells_of(grid),
                              "the source on the field")
        self.assertEqual(self.level()["level"], 3, "a source without a level keeps the chooser's")
        kept = self.level()
        for name, _, words in refused:
            with self.subTest(name):
                self.page("krelEditor.say('')")
                self.open_file(os.path.join(folder, name))
                self.browser.wait_for(lambda: self.message()[1] == "error", f"a message for {name}")
                # The file's name kept apart from the sentence's direction.
                self.assertTrue(self.message()[0].startswith(f"\u2068{name}\u2069 was not opened: "),
                                self.message()[0])
                self.assertIn(words, self.message()[0])
                self.assertEqual(self.level(), kept)
        self.shot("keep-refused-file.png")

    def open_file(self, path):
        root = self.browser.call("DOM.getDocument")["root"]["nodeId"]
        node = self.browser.call("DOM.querySelector", nodeId=root, selector="#keep-file")["nodeId"]
        self.browser.call("DOM.setFileInputFiles", files=[path], nodeId=node)

    def test_saved_levels_are_listed_opened_kept_across_visits_and_deleted(self):
        self.open_editor()
        levels = {"Alpha": cells_of(painted_level()), "Beta": cells_of(straight_level())}
        for name, cells in levels.items():
            self.load(cells, level=2)
            self.page(f"document.getElementById('keep-levels').open = true;"
                      f"document.getElementById('keep-name').value = {json.dumps(name)}")
            self.press_button("Save")
        listed = ("[...document.querySelectorAll('#keep-list li button:first-child')]"
                  ".map((b) => b.textContent)")
        self.assertEqual(self.page(listed), ["Alpha", "Beta"])
        self.load(cells_of(earth_level()), level=4, name="On the field")
        self.shot("keep-list.png")
        self.browser.reload()
        self.wait_keep()
        self.assertEqual(self.page(listed), ["Alpha", "Beta"])
        self.assertEqual(self.level(), {"level": 4, "cells": cells_of(earth_level()),
                                        "name": "On the field"}, "the last level restored")
        self.page("document.getElementById('keep-levels').open = true")
        self.press_button("Alpha")
        self.assertEqual(self.level(), {"level": 2, "cells": levels["Alpha"], "name": "Alpha"})
        self.press_button("Delete")
        self.assertEqual(self.page(listed), ["Alpha", "Beta"], "one press only asks")
        self.press_button("Delete?")
        self.assertEqual(self.page(listed), ["Beta"])
        self.browser.reload()
        self.wait_keep()
        self.assertEqual(self.page(listed), ["Beta"])

    def make_a_level_from_the_end_page(self):
        """From the game's menu: Exit, then "Make a level" on the end page."""
        self.browser.hold_until_frame("ArrowDown", menu_exit_highlighted, "the exit entry")
        self.browser.hold_until("Enter", lambda: self.page("document.body.classList.contains('ended')"),
                                "the end page")
        self.browser.click(self.page(
            "(() => { const r = document.getElementById('make').getBoundingClientRect();"
            " return [r.x + r.width / 2, r.y + r.height / 2]; })()"))

    def test_the_game_pages_end_page_leads_to_the_editor(self):
        self.browser.navigate(self.server.url)
        self.browser.wait_frame(menu_start_highlighted, "the menu", START_SECONDS)
        self.make_a_level_from_the_end_page()
        self.wait_keep()
        self.assertEqual(self.address(), self.server.url + "editor.html")

    def test_offline_before_any_visit_to_the_editor_make_a_level_says_what_it_needs(self):
        self.browser.navigate(self.server.url)
        self.browser.wait_frame(menu_start_highlighted, "the menu", START_SECONDS)
        self.browser.wait_for(lambda: self.page("!!navigator.serviceWorker.controller"),
                              "the service worker in charge")
        self.server.stop()
        self.make_a_level_from_the_end_page()
        def words():
            try:
                return self.page("(() => { const p = document.getElementById('editor-not-kept');"
                                 " return p && p.textContent; })()")
            except HarnessFailure:
                return None  # between pages
        words = self.browser.wait_for(words, "the editor's offline words")
        self.assertIn("needs one visit with a network", words)
        self.shot("keep-offline-make-a-level.png")

    def test_storage_refused_says_so_and_loses_nothing(self):
        self.browser.call("Page.addScriptToEvaluateOnNewDocument", source=(
            "Storage.prototype.setItem = function () {"
            " throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };"))
        self.open_editor()
        cells = cells_of(painted_level())
        self.load(cells, name="Unkept")
        self.browser.wait_for(lambda: self.message()[1] == "error", "a message about storage")
        self.assertIn("storage", self.message()[0])
        self.page("document.getElementById('keep-levels').open = true;"
                  "document.getElementById('keep-name').value = 'Unkept'")
        self.press_button("Save")
        self.assertEqual(self.page("document.querySelectorAll('#keep-list li').length"), 0)
        self.assertEqual(self.level(), {"level": 1, "cells": cells, "name": "Unkept"})

if __name__ == "__main__":
    unittest.main()
