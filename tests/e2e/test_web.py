"""The game's page in headless Chromium: what a player of the browser build sees and
does, checked by the canvas's pixels and the page's state. KREL_WEB_SITE is the page's
folder (the zip's contents), KREL_LINUX_BIN the Linux game the menu is compared with."""

import base64
import json
import os
import tempfile
import unittest

import krelweb
from krelweb import Browser, Server
from krelwin import (FIELD_SIDE, GameTestCase, box_shown, buttons, cell_pixel, earth_level,
                     error_mark_shown, head_of, is_earth, level_bytes, menu_exit_highlighted,
                     menu_start_highlighted, play_screen, tail_of)

SITE = os.environ.get("KREL_WEB_SITE", "")
LINUX_GAME = os.environ.get("KREL_LINUX_BIN", "")
SHOTS = os.environ.get("KREL_WEB_SHOTS") or os.path.join(tempfile.gettempdir(), "web-shots")



# A pad of the browser's standard layout, plugged in: the page sees it through
# navigator.getGamepads() and the connection event, as it would a real one.
_PLUG_PAD = """(() => {
  const pad = {id: 'Test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1,
               axes: [0, 0, 0, 0],
               buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};
  navigator.getGamepads = () => [pad];
  window.krelPad = pad;
  const plugged = new Event('gamepadconnected');
  plugged.gamepad = pad;
  window.dispatchEvent(plugged);
})()"""
_PAD_BUTTON = """((button, down) => {
  window.krelPad.buttons[button] = {pressed: down, value: down ? 1 : 0};
  window.krelPad.timestamp++;
})(%d, %s)"""
PAD_A, PAD_LEFT = 0, 14  # the standard layout's buttons

AUDIO_STATE = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"


def snake_left_of_column(frame, column):
    """Some cell left of the snake's start column is no longer earth: it turned left."""
    return any(not is_earth(frame.pixel(*cell_pixel(x, y)))
               for x in range(2, column - 1) for y in range(2, FIELD_SIDE))


class PageTestCase(unittest.TestCase):
    viewport = (krelweb.WIDTH, krelweb.HEIGHT)

    def setUp(self):
        self.assertTrue(os.path.exists(os.path.join(SITE, "index.html")), f"no page at {SITE!r}")
        os.makedirs(SHOTS, exist_ok=True)
        self.server = Server(SITE)
        self.addCleanup(self.server.stop)
        self.browser = Browser(SHOTS, self.id(), self.viewport)
        self.addCleanup(self.browser.close)

    def open(self, levels=None):
        """The page, with levels of the test's own {number: grid or bytes} if given, up
        to the menu."""
        if levels is not None:
            files = {f"{n}.lev": base64.b64encode(g if isinstance(g, bytes) else level_bytes(g))
                     .decode() for n, g in levels.items()}
            self.browser.call("Page.addScriptToEvaluateOnNewDocument",
                              source=krelweb.LEVELS_SCRIPT % json.dumps(files))
        self.browser.navigate(self.server.url)
        return self.wait_menu(timeout=krelweb.START_SECONDS)

    def wait_menu(self, what="the menu", timeout=20.0):
        return self.browser.wait_frame(menu_start_highlighted, what, timeout)

    def play(self):
        return self.browser.hold_until_frame("Enter", play_screen, "the play screen")

    def shot(self, name):
        return self.browser.screenshot(os.path.join(SHOTS, name))

    def page(self, expression):
        return self.browser.evaluate(expression)

    def assert_same_frame(self, web, linux, name):
        differing = [(x, y) for y in range(krelweb.HEIGHT) for x in range(krelweb.WIDTH)
                     if web.pixel(x, y) != linux.pixel(x, y)]
        if differing:
            web.save_png(os.path.join(SHOTS, f"{name}-web.png"))
            linux.save_png(os.path.join(SHOTS, f"{name}-linux.png"))
        self.assertEqual(differing[:10], [], f"{len(differing)} pixels differ; both kept in "
                         f"{SHOTS} as {name}-web.png and {name}-linux.png")

    def tearDown(self):
        self.browser.pump()
        self.assertEqual(self.browser.errors, [], "the console's errors")


class Page(PageTestCase):
    def test_menu_is_the_linux_menu(self):
        self.open()
        # The menu settles: two reads in a row agree.
        previous = None
        for _ in range(50):
            web_menu = self.browser.frame()
            if previous and web_menu.rgba == previous.rgba:
                break
            previous = web_menu
        self.shot("menu.png")
        self.assertEqual(self.page("document.title"), "Krel")
        linux = _LinuxGame()
        linux.setUp()
        self.addCleanup(linux.doCleanups)
        linux.start_game()
        linux.wait_for(lambda: menu_start_highlighted(linux.screenshot()), "the Linux menu")
        self.assert_same_frame(web_menu, linux.screenshot(), "menu")

    def test_enter_starts_arrows_steer_and_the_page_never_scrolls(self):
        self.open({1: earth_level()})
        # The browser lets sound start only with the player's first key: its audio,
        # slow to wake, is not woken before.
        self.assertEqual(self.page(AUDIO_STATE), "none")
        self.play()
        self.browser.wait_for(lambda: self.page(AUDIO_STATE) == "running", "sound after a key")
        self.browser.wait_frame(lambda f: is_earth(f.pixel(*cell_pixel(*tail_of(1)))),
                                "the snake to move")
        self.shot("play.png")
        # A page that could scroll: the game's keys must still not scroll it.
        self.page("document.documentElement.style.overflow = 'auto';"
                  "document.body.style.position = 'static';"
                  "document.body.style.overflow = 'visible';"
                  "document.body.appendChild(Object.assign(document.createElement('div'),"
                  " {style: 'height: 5000px'}))")
        self.assertGreater(self.page("document.documentElement.scrollHeight"), 2000)
        self.browser.hold_until_frame("ArrowLeft", lambda f: snake_left_of_column(f, head_of(1)[0]),
                                      "the snake to turn left")
        # A browser scrolls on the key's press: what the game makes of it does not matter.
        for key in ("Space", "ArrowDown", "ArrowUp", "ArrowRight", "Space"):
            self.browser.press(key)
        self.assertEqual(self.page("scrollY"), 0)

    def test_esc_box_answered_both_ways(self):
        self.open({1: earth_level()})
        self.play()
        self.browser.press("Escape")
        shown = self.browser.wait_frame(box_shown, "the Esc box")
        self.shot("box.png")
        self.assertEqual(len(buttons(shown)), 2, "Yes and No")
        self.assertFalse(error_mark_shown(shown))
        self.browser.press("KeyN")
        self.browser.wait_frame(lambda f: not box_shown(f) and play_screen(f), "play after No")
        self.browser.wait_frame(lambda f: is_earth(f.pixel(*cell_pixel(*tail_of(1)))),
                                "the snake to go on moving")
        self.browser.press("Escape")
        self.browser.wait_frame(box_shown, "the Esc box again")
        self.browser.press("KeyY")
        self.wait_menu("the menu after Yes")

    def test_f11_and_a_double_click_ask_for_full_screen_where_esc_still_asks(self):
        full = "!!document.fullscreenElement"
        self.open({1: earth_level()})
        self.browser.press("F11")
        self.browser.wait_for(lambda: self.page(full), "full screen after F11")
        self.play()
        self.browser.press("Escape")
        self.browser.wait_frame(box_shown, "the Esc box in full screen")
        self.assertTrue(self.page(full), "Esc asked the game, not the browser")
        self.browser.press("KeyN")
        self.browser.wait_frame(lambda f: not box_shown(f), "the box to close")
        self.browser.press("F11")
        self.browser.wait_for(lambda: not self.page(full), "a window again after F11")
        left, top, width, height = self.browser.canvas_rect()
        self.browser.double_click((left + width / 2, top + height / 2))
        self.browser.wait_for(lambda: self.page(full), "full screen after a double-click")

    def test_a_pad_starts_and_steers(self):
        self.open({1: earth_level()})
        self.page(_PLUG_PAD)
        for button, shown, what in [
                (PAD_A, play_screen, "the play screen after A"),
                (PAD_LEFT, lambda f: snake_left_of_column(f, head_of(1)[0]),
                 "the snake to turn left on the d-pad")]:
            # Held until the game shows it has read it, as a key is.
            self.page(_PAD_BUTTON % (button, "true"))
            try:
                self.browser.wait_frame(shown, what)
            finally:
                self.page(_PAD_BUTTON % (button, "false"))

    def test_exit_ends_in_a_page_with_play_again(self):
        self.open()
        self.browser.hold_until_frame("ArrowDown", menu_exit_highlighted, "the exit entry")
        self.browser.hold_until("Enter", lambda: self.page(
            "document.body.classList.contains('ended') &&"
            " getComputedStyle(document.getElementById('again')).display !== 'none'"),
            "the end screen")
        self.shot("end.png")
        rect = self.page("(() => { const r = document.getElementById('again')"
                         ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        self.browser.click(rect)
        self.wait_menu("the menu after Play again", krelweb.START_SECONDS)
        # The button takes the keyboard too.
        self.browser.hold_until_frame("ArrowDown", menu_exit_highlighted, "the exit entry")
        self.browser.hold_until("Enter", lambda: self.page("document.body.classList.contains('ended')"),
                                "the end screen again")
        self.browser.press("Enter")
        self.wait_menu("the menu after Enter on Play again", krelweb.START_SECONDS)

    def test_hidden_or_unfocused_page_stops_the_ticks(self):
        hide = {"hidden": "Object.defineProperty(document, 'hidden', {configurable: true, get: () => %s});"
                          "Object.defineProperty(document, 'visibilityState', {configurable: true,"
                          " get: () => %s ? 'hidden' : 'visible'});"
                          "document.dispatchEvent(new Event('visibilitychange'))",
                "blur": "window.dispatchEvent(new Event(%s ? 'blur' : 'focus'))%s"}
        for how, script in hide.items():
            with self.subTest(how):
                self.open({1: earth_level()})
                self.play()
                self.browser.wait_frame(lambda f: is_earth(f.pixel(*cell_pixel(*tail_of(1)))),
                                        "the snake to move")
                self.page(script % ("true", "true") if how == "hidden" else script % ("true", ""))
                # The game hears of it at its next pass, one a refresh: a step may still
                # come before then on a loaded machine.
                self.browser.evaluate("new Promise((r) => { let n = 5; const f = () => --n ?"
                                      " requestAnimationFrame(f) : r(); requestAnimationFrame(f); })",
                                      await_promise=True)
                before = self.browser.frame()
                # A second of the page's own clock: five steps or more at any level's pace.
                self.browser.evaluate("new Promise((r) => setTimeout(r, 1000))", await_promise=True)
                self.assertEqual(self.browser.frame().rgba, before.rgba, "the snake stood still")
                self.page(script % ("false", "false") if how == "hidden" else script % ("false", ""))
                self.browser.wait_frame(lambda f: f.rgba != before.rgba, "the snake to go on")

    def test_a_broken_level_shows_the_error_box_with_its_words(self):
        self.open({1: level_bytes(earth_level())[:-4]})  # one cell short
        shown = self.browser.hold_until_frame("Enter", error_mark_shown, "the error box")
        self.shot("error-box.png")
        self.assertTrue(box_shown(shown))
        self.assertEqual(len(buttons(shown)), 1, "one OK button")
        # The words as the box holds them, in the page's live region for screen readers
        # (the frame's letters come from this build's own FreeType, which smooths a few
        # pixels differently from Debian's).
        self.assertEqual(self.page("document.getElementById('box').textContent"),
                         "Krel\nRead beyond end of file.")
        self.browser.hold_until_frame("Enter", lambda f: not box_shown(f), "the box to close")
        self.assertEqual(self.page("document.getElementById('box').textContent"), "")


class Viewports(PageTestCase):
    def test_whole_frame_shown_sharp_on_a_screen_and_a_phone(self):
        for (w, h), mobile, name in [((1920, 1080), False, "desktop-1920x1080.png"),
                                     ((390, 844), True, "phone-390x844.png"),
                                     ((844, 390), True, "phone-844x390.png")]:
            with self.subTest(f"{w}x{h}"):
                self.browser.set_viewport(w, h, mobile)
                self.open()
                left, top, width, height = self.browser.canvas_rect()
                self.shot(name)
                self.assertGreaterEqual(left, 0)
                self.assertGreaterEqual(top, 0)
                self.assertLessEqual(left + width, w)
                self.assertLessEqual(top + height, h)
                self.assertTrue(abs(width - w) <= 1 or abs(height - h) <= 1, "the largest 4:3 area")
                self.assertAlmostEqual(width / height, 4 / 3, delta=0.01)
                self.assertEqual(self.page("getComputedStyle(document.getElementById('canvas'))"
                                           ".imageRendering"), "pixelated")
                self.assertEqual(self.page("[scrollX, scrollY, document.documentElement.scrollWidth"
                                           " <= innerWidth]"), [0, 0, True])

    def test_a_swipe_steers_and_a_tap_on_the_entry_starts(self):
        self.browser.set_viewport(390, 844, mobile=True)
        self.open({1: earth_level()})
        self.assertTrue(self.page("getComputedStyle(document.getElementById('esc')).display"
                                  " !== 'none'"), "the Esc button on a phone")
        left, top, width, height = self.browser.canvas_rect()
        middle = (left + width / 2, top + height / 2)
        self.assertEqual(self.page(AUDIO_STATE), "none")
        self.browser.tap((left + 404 * width / krelweb.WIDTH, top + 263 * height / krelweb.HEIGHT))
        self.browser.wait_frame(play_screen, "the play screen after a tap on the entry")
        self.browser.wait_for(lambda: self.page(AUDIO_STATE) == "running", "sound after a tap")
        self.browser.wait_frame(lambda f: is_earth(f.pixel(*cell_pixel(*tail_of(1)))),
                                "the snake to move")
        self.browser.swipe(middle, (middle[0] - 80, middle[1]))
        self.browser.wait_frame(lambda f: snake_left_of_column(f, head_of(1)[0]),
                                "the snake to turn left")
        self.shot("phone-play.png")
        self.browser.tap(tuple(self.page(
            "(() => { const r = document.getElementById('esc').getBoundingClientRect();"
            " return [r.x + r.width / 2, r.y + r.height / 2]; })()")))
        self.browser.wait_frame(box_shown, "the Esc box from its button")


class Offline(PageTestCase):
    def test_a_reload_without_the_server_shows_the_menu(self):
        self.open()
        # The worker takes charge of the page once it has kept every file.
        self.browser.wait_for(lambda: self.page("!!navigator.serviceWorker.controller"),
                              "the service worker in charge")
        self.server.stop()
        self.browser.reload()
        self.wait_menu("the menu with no server", krelweb.START_SECONDS)


class _LinuxGame(GameTestCase):
    """The desktop game in an X server of the frame's size, for the pictures the page
    must match."""

    binary = LINUX_GAME

    def runTest(self):
        pass


if __name__ == "__main__":
    unittest.main()
