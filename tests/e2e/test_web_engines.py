"""The page's core path in Firefox ESR and in WebKitGTK, the engine of Safari, each
through its own WebDriver server: the menu is the Linux game's, pixel for pixel; Enter
plays; the Esc box takes No and Yes from the keys; the exit entry ends in the end page,
whose button plays again; and one Esc in full screen opens the box, though these
engines take that Esc to leave full screen; and the level editor paints with the mouse,
checks the rules and proves a level in its worker. KREL_WEB_SITE is the page's folder,
KREL_LINUX_BIN the Linux game."""

import json
import os
import unittest

import krelengines
from krelweb import START_SECONDS
from krelwin import (box_shown, buttons, cell_pixel, earth_level, is_earth, level_bytes,
                     menu_exit_highlighted, menu_start_highlighted, play_screen, tail_of)
from test_web import LINUX_GAME, SHOTS, SITE, _LinuxGame
from test_web_editor import EXIT_CELL, FOOD, TENTH_FOOD, index, nine_food_level

_linux_menu = []


def linux_menu():
    """The desktop game's menu, drawn once for every engine's comparison."""
    if not _linux_menu:
        linux = _LinuxGame()
        linux.setUp()
        try:
            linux.start_game()
            _linux_menu.append(linux.wait_for(
                lambda: (lambda s: menu_start_highlighted(s) and s)(linux.screenshot()),
                "the Linux menu"))
        finally:
            linux.doCleanups()
    return _linux_menu[0]


class _CorePath:
    engine = None

    def setUp(self):
        self.assertTrue(os.path.exists(os.path.join(SITE, "index.html")), f"no page at {SITE!r}")
        self.assertTrue(os.path.exists(LINUX_GAME), f"no Linux game at {LINUX_GAME!r}")
        os.makedirs(SHOTS, exist_ok=True)

    def open(self, levels=None):
        server = krelengines.PageServer(
            SITE, {f"{n}.lev": level_bytes(g) for n, g in (levels or {}).items()})
        self.addCleanup(server.stop)
        self.page = self.engine(SHOTS, self.id(), (800, 600))
        self.addCleanup(self.page.close)
        self.page.navigate(server.url)
        return self.page.wait_frame(menu_start_highlighted, "the menu", timeout=START_SECONDS)

    def shot(self, name):
        return self.page.screenshot(os.path.join(SHOTS, f"{self.engine.name_of_engine}-{name}"))

    def play(self):
        self.page.hold_until_frame("Enter", play_screen, "the play screen")
        self.page.wait_frame(lambda f: is_earth(f.pixel(*cell_pixel(*tail_of(1)))),
                             "the snake to move")

    def tearDown(self):
        if hasattr(self, "page"):
            self.assertEqual(self.page.errors, [], "the page's errors")

    def test_the_menu_is_the_linux_menu(self):
        self.open()
        previous = None
        for _ in range(50):  # until two reads in a row agree: the menu has settled
            menu = self.page.frame()
            if previous and menu.rgba == previous.rgba:
                break
            previous = menu
        self.shot("menu.png")
        linux = linux_menu()
        differing = [(x, y) for y in range(600) for x in range(800)
                     if menu.pixel(x, y) != linux.pixel(x, y)]
        if differing:
            menu.save_png(os.path.join(SHOTS, f"{self.engine.name_of_engine}-menu-frame.png"))
        self.assertEqual(differing[:10], [], f"{len(differing)} pixels differ from the Linux menu")

    def test_enter_plays_and_the_esc_box_takes_no_and_yes(self):
        self.open({1: earth_level()})
        self.play()
        self.page.press("Escape")
        shown = self.page.wait_frame(box_shown, "the Esc box")
        self.shot("box.png")
        self.assertEqual(len(buttons(shown)), 2, "Yes and No")
        self.page.press("KeyN")
        after_no = self.page.wait_frame(lambda f: not box_shown(f) and play_screen(f),
                                        "play after No")
        self.page.wait_frame(lambda f: f.rgba != after_no.rgba, "the snake to go on")
        self.page.press("Escape")
        self.page.wait_frame(box_shown, "the Esc box again")
        self.page.press("KeyY")
        self.page.wait_frame(menu_start_highlighted, "the menu after Yes")

    def test_exit_ends_in_the_end_page_and_its_button_plays_again(self):
        self.open()
        self.page.hold_until_frame("ArrowDown", menu_exit_highlighted, "the exit entry")
        ended = ("document.body.classList.contains('ended') &&"
                 " getComputedStyle(document.getElementById('again')).display !== 'none'")
        self.page.hold_until("Enter", lambda: self.page.evaluate(ended), "the end page")
        self.shot("end.png")
        self.page.click(self.page.evaluate(
            "(() => { const r = document.getElementById('again').getBoundingClientRect();"
            " return [r.x + r.width / 2, r.y + r.height / 2]; })()"))
        self.page.wait_frame(menu_start_highlighted, "the menu after Play again",
                             timeout=START_SECONDS)

    def test_one_esc_in_full_screen_opens_the_box(self):
        full = "!!document.fullscreenElement"
        self.open({1: earth_level()})
        left, top, width, height = self.page.canvas_rect()
        self.page.double_click((left + width / 2, top + height / 2))
        try:
            self.page.wait_for(lambda: self.page.evaluate(full), "full screen", timeout=5)
        except krelengines.HarnessFailure:
            self.skipTest(f"{self.engine.name_of_engine} under its driver gives no full screen")
        self.play()
        self.page.press("Escape")
        self.page.wait_frame(box_shown, "the Esc box after one Esc in full screen")
        self.shot("full-screen-box.png")
        self.page.press("KeyN")
        self.page.wait_frame(lambda f: not box_shown(f) and play_screen(f), "play after No")

    def test_the_editor_paints_checks_and_proves(self):
        server = krelengines.PageServer(SITE)
        self.addCleanup(server.stop)
        self.page = self.engine(SHOTS, self.id(), (1024, 700))
        self.addCleanup(self.page.close)
        self.page.navigate(server.url + "editor.html")
        self.page.wait_for(lambda: self.page.evaluate("!!(window.krelEditor && krelEditor.rules)"),
                           "the editor's rules", timeout=60)
        self.page.evaluate("krelEditor.load({level: 1, cells: Uint8Array.from(%s), name: ''})"
                           % json.dumps(nine_food_level()))

        def verdict(state):
            return self.page.wait_for(lambda: self.page.evaluate(
                "(() => { const v = document.getElementById('verdict');"
                f" return v.dataset.state === {state!r} &&"
                " document.getElementById('verdict-title').textContent; })()"),
                f"the verdict {state!r}", timeout=30)

        verdict("problems")
        left, top, width, height = self.page.evaluate(
            "(() => { const r = document.getElementById('field').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")

        def point(x, y):
            return round(left + (x - 0.5) * width / 40), round(top + (y - 0.5) * height / 40)

        def pick(name):
            self.page.click(self.page.evaluate(
                f"(() => {{ const r = document.querySelector(\"#tools button[title^='{name}']\")"
                ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()"))

        # The tenth food with a click, then the exit with a drag of three cells that the
        # undo takes back whole, then the exit with a click: the level can be won.
        pick("Food")
        self.page.click(point(*TENTH_FOOD))
        pick("Exit")
        x, y = EXIT_CELL
        steps = [{"type": "pointerMove", "x": point(x, y)[0], "y": point(x, y)[1]},
                 {"type": "pointerDown", "button": 0}]
        steps += [{"type": "pointerMove", "x": point(x + dx, y)[0], "y": point(x, y)[1],
                   "duration": 50} for dx in (1, 2)]
        steps += [{"type": "pointerUp", "button": 0}]
        self.page._actions([{"type": "pointer", "id": "mouse",
                             "parameters": {"pointerType": "mouse"}, "actions": steps}])
        painted = self.page.evaluate("Array.from(krelEditor.level().cells)")
        self.assertEqual([painted[index(x + dx, y)] for dx in range(3)], [1, 1, 1], "the drag")
        self.assertEqual(painted[index(*TENTH_FOOD)], FOOD, "the click")
        self.page.wait_for(lambda: "exit-count" in self.page.evaluate(
            "document.getElementById('problems').textContent"), "three exits refused")
        self.page.click(self.page.evaluate(
            "(() => { const r = document.getElementById('undo').getBoundingClientRect();"
            " return [r.x + r.width / 2, r.y + r.height / 2]; })()"))
        self.page.click(point(x, y))
        self.assertIn("Can be won", verdict("won"))
        self.shot("editor.png")

    def test_the_editor_refuses_damage_and_broken_play_opens_shipped_levels_and_keys(self):
        server = krelengines.PageServer(SITE)
        self.addCleanup(server.stop)
        self.page = self.engine(SHOTS, self.id(), (1024, 700))
        self.addCleanup(self.page.close)
        self.page.navigate(server.url + "editor.html")
        ready = "!!(window.krelEditor && krelEditor.rules && document.querySelector('#keep button'))"
        self.page.wait_for(lambda: self.page.evaluate(ready), "the editor", timeout=60)
        message = "document.getElementById('message').textContent"
        cells = nine_food_level()
        code = self.page.evaluate(f"krelEditor.rules.encodeLink(1, Uint8Array.from({cells}))")

        # A link with one character changed is refused in words; the field stays.
        damaged = code[:400] + ("B" if code[400] == "A" else "A") + code[401:]
        self.page.evaluate(f"location.hash = '#edit={damaged}'")
        self.assertIn("changed, lost or swapped", self.page.wait_for(
            lambda: self.page.evaluate(message), "the damaged link's refusal"))
        self.assertNotEqual(self.page.evaluate("Array.from(krelEditor.level().cells)"), cells)

        # A level that breaks rules is not played from a link: the editor shows why.
        self.page.evaluate(f"location.hash = '#play={code}'")
        self.assertIn("was not played", self.page.wait_for(
            lambda: "played" in self.page.evaluate(message) and self.page.evaluate(message),
            "the refused play link"))
        self.assertEqual(self.page.evaluate("Array.from(krelEditor.level().cells)"), cells)
        self.assertTrue(self.page.evaluate("location.href").endswith("editor.html"))

        # A shipped level, as it ships.
        self.page.evaluate("(() => { const s = document.getElementById('shipped'); s.value = '1';"
                           " s.dispatchEvent(new Event('change')); })()")
        self.assertEqual(self.page.evaluate("[krelEditor.level().level, krelEditor.level().name]"),
                         [1, "The Meadow"])
        self.page.wait_for(lambda: self.page.evaluate(
            "document.getElementById('verdict').dataset.state === 'won'"), "level 1 won", timeout=30)
        self.shot("editor-shipped.png")

        # The keyboard: the field's ring and cursor at the focus, Space paints at once;
        # the tool bar's arrows choose the kind.
        def keys(*values):
            self.page._actions([{"type": "key", "id": "keyboard", "actions": [
                {"type": kind, "value": v} for v in values for kind in ("keyDown", "keyUp")]}])

        self.page.evaluate("document.activeElement && document.activeElement.blur()")
        keys("\ue004")  # Tab: the field is the page's first stop
        focused = self.page.evaluate(
            "(() => { const f = document.getElementById('field'); const s = getComputedStyle(f);"
            " return [document.activeElement.id, f.dataset.cursor, s.outlineStyle]; })()")
        # A window without the system's focus (Firefox under its driver) gets no focus
        # events and matches no :focus: there only the first Space can be checked.
        if self.page.evaluate("document.hasFocus()"):
            self.assertEqual(focused, ["field", "25,24", "solid"])
        else:
            self.assertEqual(focused[0], "field")
            print(f"[ {self.engine.name_of_engine} ] the window has no focus: no ring to see")
        keys(" ")
        self.assertEqual(self.page.evaluate(f"krelEditor.level().cells[{index(25, 24)}]"), FOOD)
        keys("\ue004", "\ue014")  # Tab into the tool bar, then the right arrow
        self.assertEqual(self.page.evaluate(
            "[document.activeElement.dataset.kind,"
            " document.querySelector('#tools [aria-pressed=true]').dataset.kind]"), ["1", "1"])
        self.shot("editor-keys.png")


class Firefox(_CorePath, unittest.TestCase):
    engine = krelengines.Firefox


class WebKit(_CorePath, unittest.TestCase):
    engine = krelengines.WebKit


if __name__ == "__main__":
    unittest.main()
