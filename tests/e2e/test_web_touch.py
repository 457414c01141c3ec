"""The page on a phone, in headless Chromium emulating one (device scale 3, touch, the
CPU four times slower), touched through the DevTools protocol's touch events: a tap
presses what it touches, a swipe turns the snake while the finger still moves and
swipes queue, other touches steer nothing; the corner buttons; the hint to turn a phone
held upright. KREL_WEB_SITE is the page's folder."""

import time
import unittest

from krelwin import (CELL, FIELD_SIDE, FIELD_X, FIELD_Y, HarnessFailure, box_shown, buttons,
                     earth_level, error_mark_shown, level_bytes, menu_exit_highlighted,
                     menu_start_highlighted, play_screen)
from krelweb import START_SECONDS
from test_web import PageTestCase

LANDSCAPE, PORTRAIT = (844, 390), (390, 844)
# The menu's entries on the frame: the middle of the strip each highlights.
START_ENTRY, EXIT_ENTRY = (404, 263), (406, 334)
UP, DOWN, LEFT, RIGHT = (0, -1), (0, 1), (-1, 0), (1, 0)
# How many times a swipe may try to show its turn within its bound.
SWIPE_TRIES = 3

# Follows the snake's head in the page itself, as a read over the DevTools socket can
# come after several steps on a loaded machine: every 25 ms it reads the field's cells
# that are not earth (on the test's earth level, the snake), a row of pixels through
# each row of cells, and keeps each read's new ones (x * 100 + y), normally one: the
# head's step, with the page's time of the read. Many new cells at once (the menu giving
# way to the field) start it over. It keeps the page's time of each finger's move too,
# so that a turn is timed from the finger as the page saw it, not from the test's first
# call over a socket that a loaded machine may hold up for longer than the bound.
_FOLLOW_HEAD = """(() => {
  const pitch = %d, side = %d, left = %d, top = %d;
  const c = document.getElementById('canvas').getContext('2d');
  const read = () => {
    const cells = new Set();
    for (let y = 2; y < side; y++) {
      const d = c.getImageData(left, top + pitch * y + 5, pitch * side, 1).data;
      for (let x = 2; x < side; x++) {
        const o = (pitch * x + 5) * 4;
        if (Math.abs(d[o] - 0xB8) > 14 || Math.abs(d[o + 1] - 0xA1) > 14 ||
            Math.abs(d[o + 2] - 0x7F) > 14) cells.add(x * 100 + y);
      }
    }
    return cells;
  };
  clearInterval(window.krelFollow);
  const steps = window.krelSteps = [];
  const times = window.krelStepTimes = [];
  window.krelMoves = [];
  if (!window.krelMoveWatch) {
    window.krelMoveWatch = true;
    window.addEventListener('touchmove', () => window.krelMoves.push(performance.now()),
                            {capture: true, passive: true});
  }
  let last = read();
  window.krelFollow = setInterval(() => {
    const now = read();
    const fresh = [...now].filter((cell) => !last.has(cell));
    // Many at once: the screen changed (the menu gave way to the field).
    if (fresh.length > 4) {
      steps.length = 0;
      times.length = 0;
    } else if (fresh.length) {
      steps.push(fresh);
      times.push(performance.now());
    }
    last = now;
  }, 25);
})()""" % (CELL, FIELD_SIDE, FIELD_X, FIELD_Y)


class PhoneTestCase(PageTestCase):
    size = LANDSCAPE

    def setUp(self):
        super().setUp()
        self.phone(*self.size)
        self.browser.call("Emulation.setCPUThrottlingRate", rate=4)

    def phone(self, width, height):
        self.browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                          deviceScaleFactor=3, mobile=True)
        self.browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    # Touches in page pixels; points are (x, y), or (x, y, finger id).
    def touch(self, kind, *points):
        self.browser.call("Input.dispatchTouchEvent", type=kind, touchPoints=[
            {"x": p[0], "y": p[1], "id": p[2] if len(p) > 2 else 0} for p in points])

    def on_page(self, frame_point):
        """Where a point of the frame shows on the page."""
        left, top, width, height = self.browser.canvas_rect()
        return left + frame_point[0] * width / 800, top + frame_point[1] * height / 600

    def middle(self):
        left, top, width, height = self.browser.canvas_rect()
        return left + width / 2, top + height / 2

    def tap(self, point):
        self.touch("touchStart", point)
        self.touch("touchEnd")

    def swipe(self, way, start=None, lift=True):
        """A quick finger 60 page pixels `way` (UP, ...) in five moves."""
        x, y = start or self.middle()
        self.touch("touchStart", (x, y))
        for i in range(1, 6):
            self.touch("touchMove", (x + way[0] * 12 * i, y + way[1] * 12 * i))
        if lift:
            self.touch("touchEnd")

    def element_middle(self, element_id):
        return tuple(self.page(
            f"(() => {{ const r = document.getElementById('{element_id}').getBoundingClientRect();"
            " return [r.x + r.width / 2, r.y + r.height / 2]; })()"))

    def start_by_touch(self, levels):
        self.open(levels)
        self.tap(self.on_page(START_ENTRY))
        return self.browser.wait_frame(play_screen, "the play screen after a tap on the entry")

    # The snake's head, followed in the page from the play screen on.
    def follow(self, until, what, timeout=10.0):
        """The head's cells since the last moving(), once until(cells) holds."""
        end = time.monotonic() + timeout
        while True:
            path = []
            for fresh in self.page("window.krelSteps"):
                cells = [divmod(c, 100) for c in fresh]
                # Steps between two reads: each new head next to the last.
                while cells and path:
                    nxt = [c for c in cells if abs(c[0] - path[-1][0]) + abs(c[1] - path[-1][1]) == 1]
                    if len(nxt) != 1:
                        raise HarnessFailure(f"new cells {cells} do not follow {path}")
                    path.append(nxt[0])
                    cells.remove(nxt[0])
                # Followed from its run up at the start: the first steps seen go up.
                if cells and not path and len({x for x, _ in cells}) == 1:
                    path.extend(sorted(cells, key=lambda c: -c[1]))
                elif cells:
                    raise HarnessFailure(f"the first steps showed {cells}")
                if until(path):
                    return path
            if time.monotonic() > end:
                raise HarnessFailure(f"timed out waiting for {what}; the head went {path}")
            time.sleep(0.05)

    def play_by_touch(self):
        """Level 1 of earth started by a tap, followed from its first step: reading the
        whole frame for the play screen takes a second on a slow phone."""
        self.open({1: earth_level()})
        self.tap(self.on_page(START_ENTRY))
        return self.moving()

    def moving(self):
        """Starts following the snake and waits for its first step."""
        self.page(_FOLLOW_HEAD)
        return self.follow(lambda p: len(p) >= 1, "the snake's first step")


def moves(path):
    return [(b[0] - a[0], b[1] - a[1]) for a, b in zip(path, path[1:])]


class Touch(PhoneTestCase):
    def test_a_tap_on_a_box_button_presses_that_button(self):
        self.start_by_touch({1: earth_level()})
        for answer, after, what in [
                (1, lambda f: not box_shown(f) and play_screen(f), "play after a tap on No"),
                (0, menu_start_highlighted, "the menu after a tap on Yes")]:
            with self.subTest(what):
                self.tap(self.element_middle("esc"))
                shown = self.browser.wait_frame(box_shown, "the Esc box from its button")
                self.assertEqual(len(buttons(shown)), 2, "Yes and No")
                # Beside the buttons, on the box: nothing.
                yes = buttons(shown)[0]
                self.tap(self.on_page((yes[0], yes[1] - 40)))
                self.tap(self.on_page((yes[0] - 60, yes[1])))
                time.sleep(0.5)
                self.assertTrue(box_shown(self.browser.frame()), "the box stays open")
                self.shot(f"touch-box-before-tap-{answer}.png")
                self.tap(self.on_page(buttons(shown)[answer]))
                self.browser.wait_frame(after, what)
                if answer == 1:
                    self.shot("touch-box-answered-no.png")
                    self.moving()
                    self.follow(lambda p: len(p) >= 3, "the snake to go on")

    def test_a_tap_on_ok_closes_the_error_box(self):
        self.open({1: level_bytes(earth_level())[:-4]})  # one cell short
        self.tap(self.on_page(START_ENTRY))
        shown = self.browser.wait_frame(error_mark_shown, "the error box")
        self.tap(self.on_page(buttons(shown)[0]))
        self.browser.wait_frame(lambda f: not box_shown(f), "the box to close")
        self.shot("touch-error-box-closed.png")

    def test_a_swipe_turns_the_snake_before_the_finger_lifts(self):
        # The bound stays; a loaded machine may miss it once, so it has a few tries, each
        # from a fresh start, as the Windows game's start has under Wine.
        self.play_by_touch()
        tries = []
        while True:
            began = time.monotonic()
            self.swipe(LEFT, lift=False)
            path = self.follow(lambda p: LEFT in moves(p), "the turn, the finger still down")
            seen = time.monotonic() - began
            tries.append((self.turn_time(path), seen))
            self.touch("touchEnd")
            if tries[-1][0] < 1.0 or len(tries) == SWIPE_TRIES:
                break
            self.browser.navigate(self.server.url)  # the test's levels stay with the page
            self.wait_menu(timeout=START_SECONDS)
            self.tap(self.on_page(START_ENTRY))
            self.moving()
        shown = ", ".join(f"{page:.2f} s (the test saw it {seen:.2f} s after it began to"
                          " send the swipe)" for page, seen in tries)
        print(f"\nthe swipe's turn showed {shown} after the finger began to move")
        self.assertLess(tries[-1][0], 1.0, f"the turn came late in each try: {shown}")

    def turn_time(self, path):
        """Seconds from the finger's first move to the read that showed the head's turn
        on `path`, in the page's own time."""
        turned = path[[i for i, m in enumerate(moves(path)) if m == LEFT][0] + 1]
        steps, times, fingers = self.page(
            "[window.krelSteps, window.krelStepTimes, window.krelMoves]")
        shown = [t for cells, t in zip(steps, times) if turned[0] * 100 + turned[1] in cells]
        if not shown or not fingers:
            raise HarnessFailure(f"the page kept no time for the turn to {turned}"
                                 f" ({len(fingers)} finger moves seen)")
        return (shown[0] - fingers[0]) / 1000

    def test_swipes_150_ms_apart_give_their_turns_in_order(self):
        # The swipes, and the ways the head goes after its run up: each swipe a turn, in
        # order, none lost (the way back excepted, as with keys). On a page that keeps up
        # each turn comes at the step after the last; that the game's queue makes it so
        # is GameTest's to show, as a loaded machine can hand a swipe over a step late.
        cases = [
            ([LEFT, DOWN, LEFT], [LEFT, DOWN, LEFT]),
            ([RIGHT, UP, LEFT], [RIGHT, UP, LEFT]),
            ([LEFT, UP, RIGHT], [LEFT, UP, RIGHT]),
            ([DOWN, RIGHT, UP], [RIGHT, UP]),
        ]
        for swipes, ways in cases:
            with self.subTest(swipes=swipes):
                self.play_by_touch()
                start = time.monotonic()
                for n, way in enumerate(swipes):
                    time.sleep(max(0.0, start + 0.15 * n - time.monotonic()))
                    self.swipe(way)

                def turned(path):
                    # The head was going up to its first cell followed.
                    went = moves([(path[0][0], path[0][1] + 1)] + path)
                    return [w for i, w in enumerate(went) if i == 0 or w != went[i - 1]]
                path = self.follow(lambda p: len(turned(p)) > len(ways) or
                                   (turned(p)[1:] == ways and moves(p)[-2:] == [ways[-1]] * 2),
                                   "the turns")
                self.assertEqual(turned(path), [UP] + ways, f"the head went {path}")
                went = moves([(path[0][0], path[0][1] + 1)] + path)
                steps = [i for i, (a, b) in enumerate(zip(went, went[1:])) if a != b]
                print(f"\n{swipes}: turns at steps {steps}, head {path}")

    def test_a_tap_a_second_finger_a_pinch_and_a_long_press_steer_nothing(self):
        def pinch(x, y):
            self.touch("touchStart", (x - 20, y, 1), (x + 20, y, 2))
            for i in range(1, 6):
                self.touch("touchMove", (x - 20 - 15 * i, y - 10 * i, 1),
                           (x + 20 + 15 * i, y + 10 * i, 2))
            self.touch("touchEnd")

        def second_finger(x, y):
            self.touch("touchStart", (x, y, 1))
            self.touch("touchStart", (x, y, 1), (x + 60, y, 2))
            self.touch("touchMove", (x - 60, y, 1), (x + 60, y - 60, 2))
            self.touch("touchEnd")

        def long_press(x, y):
            self.touch("touchStart", (x, y))
            time.sleep(1.2)
            self.touch("touchEnd")

        for name, gesture in [("a tap on the field", lambda x, y: self.tap((x, y))),
                              ("a pinch", pinch), ("a second finger", second_finger),
                              ("a long press", long_press)]:
            with self.subTest(name):
                self.play_by_touch()
                gesture(*self.middle())
                path = self.follow(lambda p: len(p) >= 6, "five more steps")
                self.assertEqual(set(moves(path)), {UP}, f"the head went {path}")
                self.assertTrue(play_screen(self.browser.frame()), "no box, no menu")

    def test_exit_by_touch_ends_in_the_end_page_and_play_again_by_touch(self):
        self.open()
        self.tap(self.on_page(EXIT_ENTRY))
        ended = ("document.body.classList.contains('ended') &&"
                 " getComputedStyle(document.getElementById('again')).display !== 'none'")
        self.browser.wait_for(lambda: self.page(ended), "the end page")
        self.tap(self.element_middle("again"))

        def menu_again():
            try:
                frame = self.browser.frame()
                return frame and menu_start_highlighted(frame)
            except HarnessFailure:  # asked while the page was loading again
                return False
        self.browser.wait_for(menu_again, "the menu after Play again", START_SECONDS)
        # A swipe in the menu moves the highlight as the arrows do; only a tap chooses.
        self.swipe(DOWN)
        self.browser.wait_frame(menu_exit_highlighted, "the exit entry after a swipe down")

    def test_the_full_screen_button_beside_esc(self):
        self.open()
        shown = "getComputedStyle(document.getElementById('full')).display !== 'none'"
        self.assertTrue(self.page(shown), "the button on a phone")
        full_box, esc_box = (self.page(
            f"(() => {{ const r = document.getElementById('{i}').getBoundingClientRect();"
            " return [r.left, r.top, r.right, r.bottom]; })()") for i in ("full", "esc"))
        self.assertLess(full_box[2], esc_box[0], "left of the Esc button")
        self.assertEqual(full_box[1], esc_box[1], "on its line")
        self.shot("touch-full-screen-button.png")
        self.tap(self.element_middle("full"))
        self.browser.wait_for(lambda: self.page("!!document.fullscreenElement"), "full screen")
        self.browser.wait_for(lambda: not self.page(shown), "the button gone in full screen")

    def test_the_corner_buttons_keep_clear_of_a_notch(self):
        try:
            self.browser.call("Emulation.setSafeAreaInsetsOverride",
                              insets={"top": 0, "left": 0, "bottom": 21, "right": 47})
        except HarnessFailure as e:
            self.skipTest(f"this Chromium cannot emulate a notch: {e}")
        self.open()
        right, top = self.page("(() => { const r = document.getElementById('corner')"
                               ".getBoundingClientRect(); return [r.right, r.top]; })()")
        self.assertEqual((LANDSCAPE[0] - right, top), (47 + 12, 12), "12 px beside the notch")


class Portrait(PhoneTestCase):
    size = PORTRAIT
    HINT = ("(() => { const t = document.getElementById('turn');"
            " const r = t.getBoundingClientRect();"
            " return [getComputedStyle(t).display !== 'none', t.textContent,"
            " r.left, r.top, r.right, r.bottom]; })()")

    def test_the_hint_to_turn_shows_upright_only_and_the_game_plays(self):
        self.play_by_touch()
        self.swipe(RIGHT)
        self.follow(lambda p: RIGHT in moves(p), "the snake to turn right upright")
        shown, text, *box = self.page(self.HINT)
        self.shot("touch-portrait-hint.png")
        self.assertTrue(shown, "the hint, upright")
        self.assertEqual(text, "Поверните телефон")
        left, top, width, height = self.browser.canvas_rect()
        self.assertGreaterEqual(box[1], top + height, "below the frame, not over it")
        self.assertLessEqual(box[3], PORTRAIT[1], "on the screen")
        self.phone(*LANDSCAPE)
        self.browser.wait_for(lambda: not self.page(self.HINT)[0], "no hint, turned")
        self.shot("touch-landscape-no-hint.png")


if __name__ == "__main__":
    unittest.main()
