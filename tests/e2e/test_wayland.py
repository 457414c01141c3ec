"""The built game on a Wayland compositor, with no X display to fall back on."""

import os
import signal
import time
import unittest

from krelwin import GameTestCase, WaylandTestCase, cell_pixel, earth_level, near, tail_of


class WaylandGame(WaylandTestCase):
    def test_menu_a_game_and_the_esc_box_answered_both_ways(self):
        self.write_level(1, earth_level())
        self.start_game()
        self.assertNotIn("DISPLAY", self.env)
        self.assertNotIn("SDL_VIDEODRIVER", self.env)
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()),
                      "the menu on weston's output")
        self.screenshot().save_png(os.path.join(self.out_dir, "wayland-menu.png"))
        self.hold_until("Down", lambda: self.menu_exit_highlighted(self.screenshot()), "the exit entry")
        self.hold_until("Up", lambda: self.menu_start_highlighted(self.screenshot()), "the start entry")
        self.hold_until("Return", lambda: self.play_screen(self.screenshot()), "the play screen")
        self.wait_pixel(*cell_pixel(*tail_of(1)), self.is_earth,
                        "the tail to leave its start cell")
        self.press("Escape")
        self.wait_box("the Esc box")
        self.screenshot().save_png(os.path.join(self.out_dir, "wayland-esc.png"))
        self.press("n")
        self.wait_no_box()
        self.assertTrue(self.play_screen(self.screenshot()), "No: still playing")
        # The pointer reaches the box too, through the frame's placement on the output.
        self.press("Escape")
        self.wait_box("the Esc box again")
        self.click(*self.buttons(self.screenshot())[1])
        self.wait_no_box()
        self.assertTrue(self.play_screen(self.screenshot()), "a click on No: still playing")
        self.press("Escape")
        self.wait_box("the Esc box a third time")
        self.click(*self.buttons(self.screenshot())[0])
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()),
                      "the menu after a click on Yes")
        self.hold_until("Return", lambda: self.play_screen(self.screenshot()), "a second game")
        self.press("Escape")
        self.wait_box("the Esc box in the second game")
        self.press("y")
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()), "the menu after Y")
        self.game.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(), 0)


class WaylandFrames(WaylandTestCase):
    """The frame on weston is the frame on X11, pixel for pixel: the game scales it the
    same way for both and the renderer only copies it. A screen wider than 4:3 puts the
    scaling and the bars to the test."""

    screen = (1024, 600)

    def settled_menu(self):
        """The menu's pixels once two screenshots in a row agree."""
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()), "the menu")
        previous = None
        for _ in range(50):
            shot = self.screenshot()
            if shot.data == previous:
                return shot
            previous = shot.data
            time.sleep(0.1)
        self.fail("the menu kept changing")

    def test_the_menu_on_weston_is_the_menu_on_x11(self):
        self.write_level(1, earth_level())
        # On X11 first: the game's window covers weston's inside the same X server.
        GameTestCase.start_game(self)
        on_x11 = self.settled_menu()
        self.game.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(), 0)
        self.game.communicate()
        self.game = None
        self.wait_for(lambda: not self.menu_start_highlighted(self.screenshot()),
                      "the X11 window gone")
        self.start_game()
        on_weston = self.settled_menu()
        differ = sum(1 for y in range(self.screen[1]) for x in range(self.screen[0])
                     if on_x11.screen_pixel(x, y) != on_weston.screen_pixel(x, y))
        if differ:
            on_x11.save_png(os.path.join(self.out_dir, "frames-x11.png"))
            on_weston.save_png(os.path.join(self.out_dir, "frames-weston.png"))
        self.assertEqual(differ, 0, "pixels that differ")


class WaylandWindow(WaylandTestCase):
    """kiosk-shell gives every window the whole output, so a window and full screen
    look alike but for the pointer, which the game hides only in full screen. The
    output is wider than 4:3, and the pointer is parked on the bar left of the frame,
    where the frame draws nothing but black."""

    screen = (1024, 600)
    parked = (20, screen[1] // 2)

    def pointer_shown(self):
        shot = self.screenshot()
        x0, y0 = self.parked
        return any(not near(shot.screen_pixel(x, y), (0, 0, 0), 30)
                   for x in range(x0, x0 + 12) for y in range(y0, y0 + 16))

    def menu_shown(self):
        return self.menu_start_highlighted(self.screenshot())

    def test_window_option_and_f11_both_ways(self):
        self.assertGreater(self.screenshot().frame[0], self.parked[0] + 16)
        self.start_game(command=[self.binary, "--window"])
        self.wait_for(self.menu_shown, "the menu in the window")
        self.xdo("mousemove", "--sync", *map(str, self.parked))
        self.wait_for(self.pointer_shown, "the pointer over the window")
        self.press("F11")
        self.wait_for(lambda: not self.pointer_shown(), "full screen: the pointer hidden")
        self.assertTrue(self.menu_shown(), "the whole frame in full screen")
        self.press("F11")
        self.wait_for(self.pointer_shown, "a window again: the pointer back")
        self.assertTrue(self.menu_shown())
        # F11 is the desktop's key: the menu saw nothing of it.
        self.hold_until("Return", lambda: self.box_shown(self.screenshot()) or
                        self.play_screen(self.screenshot()), "Enter still reaching the menu")
        self.game.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
