"""The level editor's page in headless Chromium: painting by mouse, finger and keyboard,
fill, undo and redo, and the verdict (the rules in the page, the proof in a worker) as a
player sees it, down to the red frames on the field. KREL_WEB_SITE is the page's folder."""

import json
import os
import time
import unittest

import krelweb
from krelwin import HarnessFailure
from test_web import SITE, PageTestCase

LEVELS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "levels")
SIDE = 40
FOOD, EXIT, WATER, MUSHROOM, SAND, EARTH = range(6)
# Level 1's snake: head at (25, 25), the body down to row 34.
HEAD = (25, 25)
# Where the keyboard's cursor starts: above the head, where the snake sets off.
CURSOR_START = (25, 24)
RED = (255, 32, 32)
# DevTools' names for the keys these tests press beyond krelweb's: code, key, key code.
KEYS = {"Tab": ("Tab", "Tab", 9), "Space": ("Space", " ", 32), "Enter": ("Enter", "Enter", 13),
        "ArrowUp": ("ArrowUp", "ArrowUp", 38), "ArrowDown": ("ArrowDown", "ArrowDown", 40),
        "ArrowLeft": ("ArrowLeft", "ArrowLeft", 37), "ArrowRight": ("ArrowRight", "ArrowRight", 39),
        **{c: (f"Digit{c}", c, ord(c)) for c in "123456"},
        **{c: (f"Key{c.upper()}", c, ord(c.upper())) for c in "bzy"}}
MODIFIERS = {"alt": 1, "ctrl": 2, "meta": 4, "shift": 8}


def index(x, y):
    return (x - 1) * SIDE + (y - 1)


def ringed(fill=EARTH):
    """A new level's cells: earth inside a ring of water."""
    cells = [fill] * (SIDE * SIDE)
    for i in range(1, SIDE + 1):
        for x, y in ((i, 1), (i, SIDE), (1, i), (SIDE, i)):
            cells[index(x, y)] = WATER
    return cells


# Nine food in the open west of level 1's field, and the tenth beside them: painted by
# the tests, it completes a level the planner wins once an exit is placed.
NINE_FOOD = [(5, 10), (9, 10), (13, 10), (17, 10), (5, 16), (9, 16), (13, 16), (17, 16), (5, 22)]
TENTH_FOOD, EXIT_CELL = (9, 22), (34, 6)


def nine_food_level():
    cells = ringed()
    for x, y in NINE_FOOD:
        cells[index(x, y)] = FOOD
    return cells


def winnable_level():
    cells = nine_food_level()
    cells[index(*TENTH_FOOD)] = FOOD
    cells[index(*EXIT_CELL)] = EXIT
    return cells


def unwinnable_level():
    """Keeps every rule and still can't be won: the tenth food lies in a room of nine
    cells behind a corridor one cell wide, where a snake of ten can't turn round."""
    cells = ringed()
    for y in range(5, 22, 2):
        cells[index(6, y)] = FOOD
    cells[index(20, 2)] = EXIT
    for x in range(29, 34):
        for y in range(3, 8):
            if x in (29, 33) or y in (3, 7):
                cells[index(x, y)] = MUSHROOM
    for y in range(7, 11):
        cells[index(30, y)] = MUSHROOM
        cells[index(31, y)] = EARTH
        cells[index(32, y)] = MUSHROOM
    cells[index(31, 4)] = FOOD
    return cells


class EditorTestCase(PageTestCase):
    def open_editor(self, cells=None, level=1, fragment=""):
        """The editor, ready, showing the given cells (a new level if None)."""
        self.browser.navigate(self.server.url + "editor.html" + fragment)
        self.browser.wait_for(lambda: self.page("!!(window.krelEditor && krelEditor.rules)"),
                              "the editor's rules")
        self.load(cells if cells is not None else ringed(), level)

    def load(self, cells, level=1, name=""):
        self.page(f"krelEditor.load({{level: {level}, cells: Uint8Array.from({list(cells)}), "
                  f"name: {json.dumps(name)}}})")

    def cells(self):
        return self.page("Array.from(krelEditor.level().cells)")

    def verdict(self, state, timeout=20.0):
        """Waits for the verdict's state ('problems', 'checking', 'won', 'lost'), and
        returns its title and each line of it."""
        return self.browser.wait_for(lambda: self.page(
            "(() => { const v = document.getElementById('verdict');"
            f" if (v.dataset.state !== {state!r}) return null;"
            " return [document.getElementById('verdict-title').textContent,"
            " [...document.querySelectorAll('#problems li')].map((li) => li.textContent)]; })()"),
            f"the verdict {state!r}; it showed " + str(self.page(
                "document.getElementById('verdict').textContent")), timeout)

    def tags(self):
        return self.page("[...document.querySelectorAll('#problems code')].map((c) => c.textContent)")

    def point(self, x, y):
        """The middle of cell (x, y) on the page."""
        left, top, width, height = self.page(
            "(() => { const r = document.getElementById('field').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")
        return left + (x - 0.5) * width / SIDE, top + (y - 0.5) * height / SIDE

    def marked(self, x, y):
        """The cell wears the red frame: its left edge, half way down, is red."""
        pixel = self.page(
            "(() => { const c = document.getElementById('field'); const n = c.width / 40;"
            f" return Array.from(c.getContext('2d').getImageData(({x} - 1) * n + 1,"
            f" ({y} - 0.5) * n, 1, 1).data.slice(0, 3)); }})()")
        return tuple(pixel) == RED

    def tool(self, name):
        self.browser.click(self.element_middle(f"#tools button[title^='{name}']"))

    def element_middle(self, selector):
        return tuple(self.page(
            f"(() => {{ const r = document.querySelector({selector!r}).getBoundingClientRect();"
            " return [r.x + r.width / 2, r.y + r.height / 2]; })()"))

    # Input as the browser's own events.
    def drag(self, cells):
        """The mouse pressed on the first cell, drawn through the others, released."""
        points = [self.point(*c) for c in cells]
        mouse = lambda kind, p, buttons: self.browser.call(  # noqa: E731
            "Input.dispatchMouseEvent", type=kind, x=p[0], y=p[1], button="left",
            buttons=buttons, clickCount=1)
        mouse("mousePressed", points[0], 1)
        for p in points[1:]:
            mouse("mouseMoved", p, 1)
        mouse("mouseReleased", points[-1], 0)

    def click_cell(self, x, y):
        self.browser.click(self.point(x, y))

    def key(self, name, **modifiers):
        code, key, vk = KEYS[name]
        bits = sum(MODIFIERS[m] for m, on in modifiers.items() if on)
        if modifiers.get("shift") and len(key) == 1:
            key = key.upper()
        for kind in ("keyDown", "keyUp"):
            params = {"type": kind, "code": code, "key": key, "windowsVirtualKeyCode": vk,
                      "modifiers": bits}
            if kind == "keyDown" and len(key) == 1 and not bits & 6:
                params["text"] = key
            self.browser.call("Input.dispatchKeyEvent", **params)


class EditorPainting(EditorTestCase):
    def test_a_mouse_drag_paints_its_cells_as_one_step(self):
        self.open_editor()
        self.tool("Mushroom")
        # Fast: the pointer skips cells between its events, the stroke does not.
        line = [(5, 5), (9, 5), (13, 5), (13, 12)]
        self.drag(line)
        painted = [(x, 5) for x in range(5, 14)] + [(13, y) for y in range(6, 13)]
        cells = self.cells()
        self.assertEqual([c for c in painted if cells[index(*c)] != MUSHROOM], [])
        self.assertEqual(sum(c == MUSHROOM for c in cells), len(painted))
        # The snake's start cells are not the painter's.
        self.drag([(22, 27), (28, 27)])
        self.assertEqual(self.cells()[index(25, 27)], EARTH)
        self.assertEqual(self.cells()[index(24, 27)], MUSHROOM)
        self.browser.click(self.element_middle("#undo"))
        self.browser.click(self.element_middle("#undo"))
        self.assertEqual(self.cells(), ringed())
        self.browser.click(self.element_middle("#redo"))
        self.assertEqual(sum(c == MUSHROOM for c in self.cells()), len(painted))

    def test_the_verdict_follows_the_food_and_the_exit_to_a_win(self):
        self.open_editor(nine_food_level())
        self.verdict("problems")
        self.assertEqual(self.tags(), ["food-count", "exit-count"])
        self.assertEqual(self.page("document.getElementById('food-count').textContent"), "Food 9/10")
        self.tool("Food")
        self.drag([TENTH_FOOD, TENTH_FOOD])
        self.browser.wait_for(lambda: self.tags() == ["exit-count"], "only exit-count left")
        self.assertEqual(self.page("document.getElementById('food-count').textContent"), "Food 10/10")
        self.tool("Exit")
        self.click_cell(*EXIT_CELL)
        self.assertEqual(self.page("document.getElementById('exit-count').textContent"), "Exit 1/1")
        title, _ = self.verdict("won")
        self.assertIn("Can be won", title)
        self.assertEqual(self.cells(), winnable_level())

        # The proof replayed: the snake leaves its start and eats the food it passes.
        self.browser.click(self.element_middle("#watch"))
        self.browser.wait_for(lambda: self.page(
            "(() => { const c = document.getElementById('field'); const n = c.width / 40;"
            " const g = c.getContext('2d'); const at = (x, y) =>"
            " Array.from(g.getImageData((x - 0.5) * n, (y - 0.5) * n, 1, 1).data.slice(0, 3)).join();"
            f" return at({HEAD[0]}, {HEAD[1] + 9}) === at(20, 30) &&"
            f" {json.dumps(NINE_FOOD + [TENTH_FOOD])}.some(([x, y]) => at(x, y) === at(20, 30)); }})()"),
            "the snake to move off its start and eat a food")
        self.shot("editor-replay.png")
        self.assertEqual(self.cells(), winnable_level(), "a replay changes nothing")

    def test_a_gap_in_the_ring_is_marked_where_it_is(self):
        self.open_editor(winnable_level())
        self.verdict("won")
        self.tool("Earth")
        self.click_cell(1, 20)
        self.verdict("problems")
        self.assertEqual(self.tags(), ["ring"])
        self.assertTrue(self.marked(1, 20))
        self.assertFalse(self.marked(1, 21))
        self.shot("editor-broken-rule.png")
        self.key("z", ctrl=True)
        self.verdict("won")
        self.assertFalse(self.marked(1, 20))

    def test_a_level_that_keeps_every_rule_but_cannot_be_won(self):
        self.open_editor(unwinnable_level())
        title, lines = self.verdict("lost")
        self.assertEqual(title, "No win found")
        self.assertTrue(lines and lines[0], "the planner's words")
        stuck = self.page("(() => { const c = document.getElementById('field'); const n = c.width / 40;"
                          " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
                          " for (let x = 1; x <= 40; x++) for (let y = 1; y <= 40; y++) {"
                          " const o = (((y - 0.5) * n | 0) * c.width + ((x - 1) * n + 1)) * 4;"
                          " if (d[o] === 255 && d[o + 1] === 32 && d[o + 2] === 32) return [x, y]; }"
                          " return null; })()")
        self.assertIsNotNone(stuck, "the stuck cell is marked")
        self.shot("editor-no-win.png")

    def test_a_change_during_the_proof_gives_the_new_levels_verdict(self):
        self.open_editor(unwinnable_level())
        self.tool("Earth")
        # Straight away, while a proof's worker may still be starting or proving: the
        # exit goes, and comes back. A stopped worker's last words are not heard.
        for _ in range(5):
            self.click_cell(20, 2)
            self.verdict("problems")
            self.assertEqual(self.tags(), ["exit-count"])
            self.key("z", ctrl=True)
        self.verdict("lost")


class EditorKeyboard(EditorTestCase):
    def test_cursor_paint_fill_undo_and_redo(self):
        box = [(x, y) for x in range(5, 10) for y in range(5, 10) if x in (5, 9) or y in (5, 9)]
        inside = [(x, y) for x in range(6, 9) for y in range(6, 9)]
        cells = ringed()
        for c in box:
            cells[index(*c)] = MUSHROOM
        self.open_editor(cells)
        # The field is the page's first stop; its cursor shows above the snake's head.
        self.key("Tab")
        self.assertEqual(self.page("document.activeElement.id"), "field")
        self.assertEqual(self.page("document.getElementById('field').dataset.cursor"), "25,24")
        self.key("4")  # water
        self.key("Space")
        self.assertEqual(self.cells()[index(25, 24)], WATER)
        for _ in range(3):
            self.key("ArrowUp")
        self.key("ArrowLeft")
        self.key("6")  # sand
        self.key("Space")
        self.assertEqual(self.cells()[index(24, 21)], SAND)
        self.shot("editor-keyboard-cursor.png")
        # To the box's middle, and fill it.
        for _ in range(24 - 7):
            self.key("ArrowLeft")
        for _ in range(21 - 7):
            self.key("ArrowUp")
        self.assertEqual(self.page("document.getElementById('field').dataset.cursor"), "7,7")
        self.key("b")
        self.key("4")
        self.key("Space")
        after_fill = self.cells()
        self.assertEqual([c for c in inside if after_fill[index(*c)] != WATER], [])
        self.assertEqual(sum(c == WATER for c in after_fill), sum(c == WATER for c in cells) + 1 + 9,
                         "the fill stays inside the box")
        self.key("z", ctrl=True)
        self.assertEqual(self.cells()[index(7, 7)], EARTH)
        self.assertEqual(self.cells()[index(24, 21)], SAND)
        self.key("y", ctrl=True)
        self.assertEqual(self.cells(), after_fill)
        for _ in range(3):
            self.key("z", ctrl=True)
        self.assertEqual(self.cells(), cells)
        self.key("z", shift=True, ctrl=True)
        self.assertEqual(self.cells()[index(25, 24)], WATER)
        self.assertEqual(self.cells()[index(24, 21)], EARTH)

    def test_the_field_shows_its_ring_and_cursor_on_focus_and_the_first_space_paints(self):
        self.open_editor()
        self.assertFalse(self.cursor_drawn(*CURSOR_START), "no cursor before the focus")
        self.key("Tab")
        ring = self.page("(() => { const s = getComputedStyle(document.getElementById('field'));"
                         " return [document.activeElement.id, s.outlineStyle, s.outlineWidth]; })()")
        self.assertEqual(ring, ["field", "solid", "3px"])
        self.assertEqual(self.page("document.getElementById('field').dataset.cursor"), "25,24")
        self.assertTrue(self.cursor_drawn(*CURSOR_START), "the cursor drawn at once")
        self.shot("editor-focus-ring.png")
        self.key("Space")  # food, the tool the page starts with
        self.assertEqual(self.cells()[index(*CURSOR_START)], FOOD)
        self.key("ArrowLeft")
        self.key("Enter")
        self.assertEqual(self.cells()[index(24, 24)], FOOD)

    def cursor_drawn(self, x, y):
        """The cursor's white frame: the cell's left edge, half way down, is white."""
        pixel = self.page(
            "(() => { const c = document.getElementById('field'); const n = c.width / 40;"
            f" return Array.from(c.getContext('2d').getImageData(({x} - 1) * n,"
            f" ({y} - 0.5) * n, 1, 1).data.slice(0, 3)); }})()")
        return tuple(pixel) == (255, 255, 255)

    def test_the_tool_bar_is_one_tab_stop_whose_arrows_choose_the_kind(self):
        self.open_editor()
        chosen = ("[document.activeElement.dataset.kind,"
                  " document.querySelector('#tools [aria-pressed=true]').dataset.kind]")
        self.key("Tab")
        self.key("Tab")
        self.assertEqual(self.page(chosen), [str(FOOD), str(FOOD)], "the chosen kind's button")
        for key, kind in [("ArrowRight", EXIT), ("ArrowDown", WATER), ("ArrowLeft", EXIT),
                          ("ArrowUp", FOOD), ("ArrowUp", EARTH), ("ArrowLeft", SAND),
                          ("ArrowRight", EARTH)]:
            self.key(key)
            self.assertEqual(self.page(chosen), [str(kind), str(kind)], f"after {key}")
        self.key("ArrowLeft")  # sand
        self.key("Tab")
        self.assertEqual(self.page("document.activeElement.id"), "fill", "one Tab leaves the bar")
        self.key("Tab", shift=True)
        self.assertEqual(self.page(chosen), [str(SAND), str(SAND)])
        self.key("Tab", shift=True)
        self.assertEqual(self.page("document.activeElement.id"), "field")
        self.key("Space")
        self.assertEqual(self.cells()[index(*CURSOR_START)], SAND)

    def test_the_level_number_moves_the_snake_and_new_starts_afresh(self):
        self.open_editor(winnable_level())
        self.verdict("won")
        self.page("(() => { const s = document.getElementById('level-number'); s.value = '2';"
                  " s.dispatchEvent(new Event('change')); })()")
        self.assertEqual(self.page("krelEditor.level().level"), 2)
        # Level 2's snake starts at (4, 18), on this level's earth.
        self.tool("Water")
        self.click_cell(4, 20)
        self.assertEqual(self.cells()[index(4, 20)], EARTH)
        # What no level holds is refused whole, and the field stays.
        for cells, level in [(ringed(fill=42), 2), (ringed()[:-1], 2), (ringed(), 11)]:
            with self.assertRaises(HarnessFailure):
                self.load(cells, level)
            self.assertEqual(self.cells(), winnable_level())
        self.browser.click(self.element_middle("#new"))
        self.assertEqual(self.page("krelEditor.level().level"), 1)
        self.assertEqual(self.cells(), ringed())
        self.key("z", ctrl=True)
        self.assertEqual(self.cells(), winnable_level())


    def test_undo_keeps_a_typed_name_and_undoing_a_load_gives_the_old_one_back(self):
        self.open_editor(winnable_level())
        self.load(ringed(), name="Loaded")
        self.tool("Water")
        self.click_cell(5, 5)
        self.browser.click(self.element_middle("#level-name"))
        self.page("document.getElementById('level-name').select()")
        self.browser.call("Input.insertText", text="Mine")
        self.assertEqual(self.page("krelEditor.level().name"), "Mine")
        self.browser.click(self.element_middle("#undo"))
        self.assertEqual(self.cells(), ringed())
        self.assertEqual(self.page("krelEditor.level().name"), "Mine", "a stroke's undo")
        self.browser.click(self.element_middle("#undo"))
        self.assertEqual(self.cells(), winnable_level())
        self.assertEqual(self.page("krelEditor.level().name"), "", "a load's undo")


class EditorPhone(EditorTestCase):
    def setUp(self):
        super().setUp()
        self.phone(844, 390)

    def phone(self, width, height):
        self.browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                          deviceScaleFactor=3, mobile=True)
        self.browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def touch(self, kind, *points):
        self.browser.call("Input.dispatchTouchEvent", type=kind,
                          touchPoints=[{"x": p[0], "y": p[1]} for p in points])

    def test_a_touch_drag_paints_without_moving_the_page(self):
        self.open_editor()
        self.tool("Water")
        self.shot("editor-phone-landscape.png")
        points = [self.point(x, 12) for x in range(4, 16)]
        self.touch("touchStart", points[0])
        for p in points[1:]:
            self.touch("touchMove", p)
        self.touch("touchEnd")
        cells = self.cells()
        self.assertEqual([x for x in range(4, 16) if cells[index(x, 12)] != WATER], [])
        self.assertEqual(self.page("[scrollX, scrollY, visualViewport.scale]"), [0, 0, 1])
        self.assertEqual(self.point(4, 12), points[0], "the field stayed where it was")

    def test_upright_the_field_fits_above_the_tools(self):
        self.phone(390, 844)
        self.open_editor(winnable_level())
        self.verdict("won")
        field = self.page("(() => { const r = document.getElementById('field').getBoundingClientRect();"
                          " return [r.left, r.top, r.right, r.bottom]; })()")
        self.assertTrue(0 <= field[0] and field[2] <= 390 and field[2] - field[0] > 300, field)
        tools = self.page("document.getElementById('tools').getBoundingClientRect().top")
        self.assertGreaterEqual(tools, field[3])
        self.shot("editor-phone-portrait.png")


class EditorOffline(EditorTestCase):
    def test_once_opened_the_editor_works_without_the_server(self):
        self.open_editor(unwinnable_level())
        kept = ["editor.html", "editor.js", "editor-worker.js", "rules.js", "rules.wasm",
                "levelrules.js", "tiles/zemla.bmp"]
        self.browser.wait_for(lambda: self.browser.evaluate(
            f"Promise.all({json.dumps(kept)}.map((f) => caches.match(f)))"
            ".then((r) => r.every(Boolean))", await_promise=True),
            "the editor's files kept", timeout=60)
        self.server.stop()
        self.browser.reload()
        self.browser.wait_for(lambda: self.page("!!(window.krelEditor && krelEditor.rules)"),
                              "the editor's rules without the server")
        # The proof's worker and its wasm come from the copy too.
        self.load(unwinnable_level())
        self.verdict("lost")
        self.load(winnable_level())
        self.verdict("won")


class EditorShippedLevels(EditorTestCase):
    def test_each_shipped_level_can_be_won(self):
        self.open_editor()
        for n in range(1, 11):
            with self.subTest(level=n):
                with open(os.path.join(LEVELS, f"{n:02d}.txt"), encoding="utf-8") as f:
                    text = f.read()
                read = self.page(f"(() => {{ const r = krelEditor.rules.readSource({json.dumps(text)});"
                                 f" if (r.error) return r.error; krelEditor.load({{...r, level: {n}}});"
                                 " return null; })()")
                self.assertIsNone(read)
                started = time.monotonic()
                title, _ = self.verdict("won", timeout=30)
                print(f"[ level {n} ] {title} ({time.monotonic() - started:.2f} s)")


def refusing(refused):
    """A server handler that answers 404 for each file named in `refused`, or, for one
    named "cut:<file>", sends half of it and ends the connection."""
    class Handler(krelweb.serve_web.Handler):
        def send_head(self):
            name = self.path.split("?")[0].lstrip("/")
            if name in refused:
                self.send_error(404)
                return None
            if f"cut:{name}" in refused:
                with open(os.path.join(SITE, name), "rb") as f:
                    data = f.read()
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(name))
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data[:len(data) // 2])
                self.close_connection = True
                return None
            return super().send_head()
    return Handler


class EditorRulesModule(EditorTestCase):
    def test_a_rules_module_that_fails_to_load_says_so_and_tries_again(self):
        for refused in ({"rules.js"}, {"rules.wasm"}, {"cut:rules.wasm"}):
            what = " and ".join(sorted(refused))
            with self.subTest(what):
                # Each on a server of its own, a site of its own: nothing kept from before.
                server = krelweb.Server(SITE, refusing(refused))
                self.addCleanup(server.stop)
                started = time.monotonic()
                self.browser.navigate(server.url + "editor.html")
                failed = self.browser.wait_for(lambda: self.page(
                    "document.getElementById('verdict').dataset.state === 'failed' &&"
                    " [document.getElementById('verdict-title').textContent,"
                    " document.getElementById('message').textContent]"),
                    f"the rules' failure told with {what}", timeout=12)
                took = time.monotonic() - started
                print(f"[ {what} ] told in {took:.1f} s: {failed}")
                self.assertLess(took, 10)
                self.assertIn("could not be loaded", failed[0])
                self.assertTrue(failed[1].endswith("Try again"), failed[1])
                self.shot(f"editor-rules-failed-{what.replace(':', '-')}.png")
                # The network back, Try again gives the editor.
                refused.clear()
                self.browser.click(self.element_middle("#message button"))
                self.browser.wait_for(lambda: self.page(
                    "!!(window.krelEditor && krelEditor.rules)"), "the editor after Try again")
                self.verdict("problems")
                self.assertEqual(self.page("document.getElementById('message').textContent"), "")
                # The failed loads' own console lines.
                self.browser.pump()
                self.browser.errors.clear()


# Counts every layout shift no input caused, from the page's first moment.
SHIFT_SCRIPT = """
window.krelShifts = [];
new PerformanceObserver((list) => {
  for (const e of list.getEntries()) if (!e.hadRecentInput) krelShifts.push(e.value);
}).observe({ type: 'layout-shift', buffered: true });
"""

CONTROLS_TOO_SMALL = """[...document.querySelectorAll('button, select, input, summary, a')]
  .filter((e) => e.offsetParent && e.type !== 'file')
  .map((e) => [e.id || e.textContent.trim().slice(0, 20), e.getBoundingClientRect()])
  .filter(([, r]) => r.width < 24 || r.height < 24)
  .map(([name, r]) => `${name}: ${r.width} x ${r.height}`)"""


class EditorLayout(EditorTestCase):
    """The page as it builds, and as a player with many broken rules sees it, on a
    desktop and a phone."""

    SCREENS = [("desktop", 1366, 768, False), ("phone", 390, 844, True)]

    def screen(self, width, height, mobile):
        self.browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                          deviceScaleFactor=3 if mobile else 1, mobile=mobile)

    def test_nothing_moves_as_the_page_builds(self):
        # A player coming back: the level left last time is restored and proved.
        self.open_editor()
        code = self.page(f"krelEditor.rules.encodeLink(1, Uint8Array.from({winnable_level()}))")
        current = json.dumps({"level": 1, "code": code, "name": "Returning"})
        self.browser.call("Page.addScriptToEvaluateOnNewDocument", source=SHIFT_SCRIPT + (
            f"if (location.pathname.endsWith('editor.html')) localStorage.setItem('krel.current', {current!r});"))
        # Slow enough for the page to be seen half built.
        self.browser.emulate_network(80, 2_000_000)
        for name, width, height, mobile in self.SCREENS:
            with self.subTest(name):
                # A first visit: a site of its own, with no copy of the editor's files.
                server = krelweb.Server(SITE)
                self.addCleanup(server.stop)
                self.screen(width, height, mobile)
                self.browser.navigate("about:blank")
                self.browser.navigate(server.url + "editor.html")
                self.browser.wait_for(lambda: self.page(
                    "!!(window.krelEditor && krelEditor.rules && document.querySelector('#keep button'))"),
                    "the editor", timeout=60)
                self.verdict("won", timeout=60)
                shifts = self.browser.evaluate(
                    "new Promise((r) => requestAnimationFrame(() => requestAnimationFrame("
                    "() => setTimeout(() => r(krelShifts), 100))))", await_promise=True)
                total = sum(shifts)
                print(f"[ layout shift, {name} ] {total:.4f} from {len(shifts)} shifts")
                self.shot(f"editor-built-{name}.png")
                self.assertLessEqual(total, 0.05, shifts)

    def test_every_control_is_big_enough_and_play_stays_in_sight(self):
        for name, width, height, mobile in self.SCREENS:
            with self.subTest(name):
                self.screen(width, height, mobile)
                # Level 2's field at level 1: its snake lies in the lake, many rules broken.
                self.open_editor()
                self.page("(() => { const l = krelEditor.rules.shipped(2);"
                          " krelEditor.load({...l, level: 1}); })()")
                broken = self.page("krelEditor.rules.check(1, krelEditor.level().cells).length")
                self.assertGreater(broken, 10)
                _, lines = self.verdict("problems")
                self.assertEqual(lines[-1], f"and {broken - 4} more, framed in red on the field")
                self.page("document.getElementById('keep-levels').open = true;"
                          "localStorage.setItem('krel.levels', '[]')")
                play = self.page(
                    "(() => { const b = [...document.querySelectorAll('#keep button')]"
                    ".find((b) => b.textContent === 'Play'); const r = b.getBoundingClientRect();"
                    " const p = document.getElementById('panel').getBoundingClientRect();"
                    " return [r.top, r.bottom, p.bottom, innerHeight]; })()")
                self.shot(f"editor-many-broken-{name}.png")
                self.assertLessEqual(play[1], min(play[2], play[3]), f"Play in sight: {play}")
                self.assertEqual(self.page(CONTROLS_TOO_SMALL), [])


if __name__ == "__main__":
    unittest.main()
