"""The built game as a player meets it: a real window, real keys, real screenshots."""

import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest

from krelwin import (FIELD_PROBE, GAME_EXIT, HEIGHT, MENU_START, SALMON, WIDTH, GameTestCase, cell_pixel,
                     earth_in_field, earth_level, head_of, near, placement, straight_level, tail_of,
                     water_above_head)


class MenuAndPlay(GameTestCase):
    def test_menu_highlight_moves_and_enter_starts_level_one(self):
        self.write_level(1, earth_level())
        self.start_game()
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()),
                      "the menu with its start entry highlighted")
        self.screenshot().save_png(os.path.join(self.out_dir, "menu.png"))
        self.hold_until("Down", lambda: self.menu_exit_highlighted(self.screenshot()),
                        "the exit entry highlighted")
        self.hold_until("Up", lambda: self.menu_start_highlighted(self.screenshot()),
                        "the start entry highlighted again")
        self.hold_until("Return", lambda: self.play_screen(self.screenshot()), "the play screen")
        # The snake moves up: its tail leaves the bottom of its start column.
        self.wait_pixel(*cell_pixel(*tail_of(1)), self.is_earth,
                        "the tail to leave its start cell")
        self.screenshot().save_png(os.path.join(self.out_dir, "play.png"))

    def test_the_window_shows_the_games_icon_to_the_task_bar(self):
        self.start_game()
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()), "the menu")
        icons = self.desktop.window_icons(self.window)
        self.assertEqual([(w, h, len(p)) for w, h, p in icons], [(64, 64, 64 * 64)])
        (_, _, pixels), = icons
        # dist/krel.svg on a grid of ten: the band along the top, the light cell and the
        # left eye in the third row, the green face under them.
        for (x, y), want in [((32, 2), 0xFF95A97E), ((6, 19), 0xFFD6F5C8),
                             ((19, 19), 0xFF000000), ((32, 35), 0xFF8CEB80)]:
            self.assertEqual(hex(pixels[y * 64 + x]), hex(want), (x, y))

    def test_deaths_pause_repeat_the_level_and_the_fourth_ends_the_game(self):
        self.write_level(1, water_above_head(1))
        self.start_game()
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()), "the menu")
        self.hold_until("Return", lambda: self.play_screen(self.screenshot()), "the play screen")
        # The pause screen: background and panel, no field.
        self.wait_for(lambda: not earth_in_field(self.screenshot()), "the pause screen",
                      timeout=60)
        self.wait_for(lambda: self.play_screen(self.screenshot()), "the level again", timeout=60)
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()),
                      "the menu after the fourth death", timeout=120)


class Boxes(GameTestCase):
    """The boxes the game draws, answered every way, at one screen size and with or
    without a window manager; the subclasses below give the others."""

    def shot_name(self, what):
        wm = "wm" if self.window_manager else "nowm"
        return os.path.join(self.out_dir, f"box-{what}-{self.screen[0]}x{self.screen[1]}-{wm}.png")

    def play(self):
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()), "the menu")
        self.hold_until("Return", lambda: self.play_screen(self.screenshot()), "the play screen")

    def ask(self):
        self.press("Escape")
        self.wait_box("the Esc box")

    def test_the_esc_box_answered_every_way(self):
        self.write_level(1, earth_level())
        self.start_game()
        self.play()
        self.ask()
        shot = self.screenshot()
        shot.save_png(self.shot_name("esc"))
        self.assertFalse(self.error_mark_shown(shot), "the question has no icon")
        self.assertEqual(len(self.buttons(shot)), 2, "Yes and No")
        # Frame outside the box stays the game's: the panel still shows.
        self.assertTrue(self.play_screen(shot))
        self.press("n")
        self.wait_no_box()
        self.wait_pixel(*cell_pixel(*tail_of(1)), self.is_earth, "the snake to go on moving")
        self.ask()
        self.press("Escape")
        self.wait_no_box()
        self.ask()
        no = self.buttons(self.screenshot())[1]
        self.click(*no)
        self.wait_no_box()
        self.assertTrue(self.play_screen(self.screenshot()), "a click on No: still playing")
        self.ask()
        self.press("y")
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()), "the menu after Y")
        self.play()
        self.ask()
        yes = self.buttons(self.screenshot())[0]
        self.click(*yes)
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()),
                      "the menu after a click on Yes")
        self.play()
        self.ask()
        self.press("Return")
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()),
                      "the menu after Enter")
        self.hold_until("Down", lambda: self.menu_exit_highlighted(self.screenshot()), "the exit entry")
        self.hold_until("Return", lambda: self.game.poll() is not None, GAME_EXIT)
        self.assertEqual(self.wait_exit(), 0)

    def test_missing_level_box_closes_with_ok_and_the_game_goes_on(self):
        self.start_game()
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()), "the menu")
        self.hold_until("Return", lambda: self.box_shown(self.screenshot()), "the error box")
        shot = self.screenshot()
        shot.save_png(self.shot_name("error"))
        self.assertTrue(self.error_mark_shown(shot))
        self.assertEqual(len(self.buttons(shot)), 1, "one OK button")
        self.press("Return")
        self.wait_no_box()
        # Nothing was read: every cell is food, drawn with the green food picture.
        self.wait_pixel(*cell_pixel(*FIELD_PROBE),
                        lambda c: c[1] > 0xD0 and c[0] < 0xC0 and c[2] < 0xB0,
                        "the all-food field")
        self.assertIsNone(self.game.poll())

    def test_sigterm_while_a_box_is_open_ends_the_game_with_zero(self):
        self.write_level(1, earth_level())
        self.start_game()
        self.play()
        self.ask()
        self.game.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(), 0)


class BoxesUnderAWindowManager(Boxes):
    window_manager = True


class BoxesOnALargeScreen(Boxes):
    screen = (1920, 1080)


class BoxesOnALargeScreenUnderAWindowManager(Boxes):
    screen = (1920, 1080)
    window_manager = True


class WindowMode(GameTestCase):
    """A window on a desktop with a window manager: --window, F11 both ways, and the
    frame scaled into whatever size the window is given."""

    screen = (1920, 1080)
    window_manager = True

    def sizes(self):
        """Sizes of the windows named Krel."""
        return {(w, h) for _, w, h in self.windows()}

    def frame_in_window(self, shot, x0, y0, w, h):
        """The menu's highlighted entry lies where the frame, scaled into the window's
        area with its aspect kept, puts it."""
        fx, fy, fw, fh = placement(w, h)
        sx = x0 + fx + fw // 2  # the menu is centred
        sy = y0 + fy + int((MENU_START[1] + MENU_START[3]) // 2 * fh / HEIGHT)
        return any(near(shot.screen_pixel(sx + dx, sy), SALMON, 12)
                   for dx in range(-60, 60))

    def test_window_option_f11_and_resizing(self):
        self.start_game(command=[self.binary, "--window"], window_size=(WIDTH, HEIGHT))
        self.assertNotIn(self.screen, self.sizes(), "starts in a window, not full screen")
        self.wait_for(lambda: self.frame_in_window(self.screenshot(), *self.window_area()),
                      "the menu in the window")
        self.xdo("windowsize", "--sync", self.window, "1000", "500")
        self.wait_for(lambda: self.frame_in_window(self.screenshot(), *self.window_area()),
                      "the menu scaled into the resized window")
        self.screenshot().save_png(os.path.join(self.out_dir, "window-1000x500.png"))
        self.press("F11")
        self.wait_for(lambda: self.screen in self.sizes(), "full screen after F11")
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()),
                      "the whole frame on the screen")
        self.press("F11")
        self.wait_for(lambda: self.screen not in self.sizes(), "a window again after F11")
        self.wait_for(lambda: self.frame_in_window(self.screenshot(), *self.window_area()),
                      "the menu in the window again")
        # F11 is the desktop's key: the menu saw nothing of it.
        self.assertIsNone(self.game.poll())

    def window_area(self):
        return self.desktop.area(self.window)


class Sound(GameTestCase):
    audio_driver = "disk"

    def test_menu_click_and_the_rustle_reach_the_sound_output(self):
        wav = os.path.join(self.home, "..", os.path.basename(self.home) + ".raw")
        wav = os.path.abspath(wav)
        self.addCleanup(lambda: os.path.exists(wav) and os.remove(wav))
        self.write_level(1, earth_level())
        self.start_game({"SDL_DISKAUDIOFILE": wav, "SDL_DISKAUDIODELAY": "10"})
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()), "the menu")
        before = os.path.getsize(wav)
        self.hold_until("Return", lambda: self.play_screen(self.screenshot()), "the play screen")
        time.sleep(3)
        with open(wav, "rb") as f:
            data = f.read()
        samples = struct.unpack(f"<{len(data) // 2}h", data[: len(data) // 2 * 2])
        start = before // 2
        click = max((abs(s) for s in samples[start:start + 44100 * 2]), default=0)
        self.assertGreater(click, 20000, "the menu click")
        later = samples[start + 44100 * 2:]
        rustle = max((abs(s) for s in later), default=0)
        self.assertGreater(rustle, 300, "the snake's rustle")
        self.assertLess(rustle, 8000, "the rustle is quiet")


class Silent(GameTestCase):
    audio_driver = "no-such-driver"

    def test_no_sound_device_plays_silent_without_a_box(self):
        self.write_level(1, earth_level())
        self.start_game()
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()), "the menu")
        self.hold_until("Return", lambda: self.play_screen(self.screenshot()), "the play screen")
        self.wait_pixel(*cell_pixel(*tail_of(1)), self.is_earth, "the snake to move")
        self.assertFalse(self.box_shown(self.screenshot()))


class WritesNothing(GameTestCase):
    def listing(self, root):
        out = {}
        for base, dirs, files in os.walk(root):
            for name in dirs + files:
                path = os.path.join(base, name)
                st = os.lstat(path)
                out[os.path.relpath(path, root)] = (st.st_size, st.st_mtime_ns)
        return out

    def test_a_game_through_a_completed_level_and_a_death_writes_no_file(self):
        self.write_level(1, straight_level())
        self.write_level(2, water_above_head(2))
        work, home = self.listing(self.work), self.listing(self.home)
        self.start_game()
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()), "the menu")
        self.hold_until("Return", lambda: self.play_screen(self.screenshot()), "level 1")
        # Level 1 is won by going straight up. Level 2 shows its water above the head,
        # then kills the snake four times, which ends the game.
        x, y = head_of(2)
        self.wait_pixel(*cell_pixel(x, y - 1), lambda c: c[2] == 0xF8 and c[0] < 0xA0,
                        "level 2, after level 1 was completed", timeout=60)
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()),
                      "the menu after four deaths", timeout=120)
        self.hold_until("Down", lambda: self.menu_exit_highlighted(self.screenshot()), "the exit entry")
        self.hold_until("Return", lambda: self.game.poll() is not None, GAME_EXIT)
        self.assertEqual(self.wait_exit(), 0)
        self.assertEqual(self.listing(self.work), work)
        self.assertEqual(self.listing(self.home), home)


class Startup(GameTestCase):
    def test_without_a_window_system_the_game_says_so_and_fails(self):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
               "ASAN_OPTIONS": "detect_leaks=0"}
        run = subprocess.run([self.binary], cwd=self.work, env=env, capture_output=True,
                             text=True, timeout=30)
        self.assertNotEqual(run.returncode, 0)
        self.assertLess(run.returncode, 128, "ended by a signal")
        self.assertIn("display", run.stderr)

    def test_missing_pictures_stop_the_start_with_a_report(self):
        # The game alone, away from the pictures and sounds that live beside it.
        lonely = os.path.join(self.work, "bin")
        os.makedirs(lonely)
        shutil.copy(self.binary, lonely)
        self.binary = os.path.join(lonely, os.path.basename(self.binary))
        self.desktop.start([self.binary], self.desktop.environment(audio_driver=None))

        def error_box():
            found = self.desktop.windows("Application Error")
            return found[0][0] if found else None

        # Before the game has a display the system's own box reports it, where the
        # server has fonts for one; the report is on stderr in any case.
        def ended_or_boxed():
            return self.game.poll() is not None or error_box()
        self.wait_for(ended_or_boxed, "the game's exit")
        box = error_box()
        if box:
            self.xdo("key", "--window", box, "Return")
        self.assertEqual(self.wait_exit(), 1)
        _, err = self.game.communicate()
        self.assertIn("Application Error: Exception in module krel.\nCannot load picture",
                      err.decode(errors="replace"))


class Installed(GameTestCase):
    def test_installed_game_runs_for_a_user_who_cannot_write_the_prefix(self):
        root = tempfile.mkdtemp(prefix="krel-prefix-")
        self.addCleanup(shutil.rmtree, root, True)
        prefix = os.path.join(root, "usr")
        subprocess.run(["cmake", "--install", os.environ["KREL_BUILD_DIR"], "--prefix", prefix],
                       check=True, capture_output=True)
        for path in ["games/krel", "games/krel-levels", "lib/games/krel/krel",
                     "lib/games/krel/assets/menu.bmp", "lib/games/krel/assets/Menu.wav",
                     "share/games/krel/levels/1.lev", "share/games/krel/levels/10.lev",
                     "share/doc/krel/copyright", "share/doc/krel/changelog.gz", "share/applications/org.example.krel.desktop",
                     "share/metainfo/org.example.krel.metainfo.xml", "share/man/man6/krel.6.gz",
                     "share/icons/hicolor/scalable/apps/krel.svg"]:
            self.assertTrue(os.path.isfile(os.path.join(prefix, path)), path)
        # Nobody may write anywhere under the prefix.
        for base, dirs, files in os.walk(prefix):
            for name in files:
                path = os.path.join(base, name)
                os.chmod(path, 0o555 if os.access(path, os.X_OK) else 0o444)
            os.chmod(base, 0o555)
        os.chmod(root, 0o755)
        self.addCleanup(lambda: subprocess.run(["chmod", "-R", "u+w", root]))
        command = [os.path.join(prefix, "games", "krel")]
        if os.geteuid() == 0:
            command = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                       *command]
        self.start_game({"HOME": "/nonexistent"}, command=command, cwd="/")
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()), "the menu")
        self.hold_until("Return", lambda: self.play_screen(self.screenshot()), "level 1 from the installed levels")
        self.assertFalse(self.box_shown(self.screenshot()), "no error box")


if __name__ == "__main__":
    unittest.main()
