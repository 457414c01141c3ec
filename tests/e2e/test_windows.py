"""The Windows build as a player meets it: the zip unpacked into a fresh Wine prefix,
the game started in its own folder (as Explorer starts it), in a real X window."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest
import zipfile

from krelwin import (HEIGHT, WIDTH, GameTestCase, cell_pixel, earth_level, head_of, straight_level,
                     water_above_head)

ZIP = os.environ.get("KREL_ZIP", "")
LINUX_GAME = os.environ.get("KREL_LINUX_BIN", "")
WINE_ENV = {
    "WINEDEBUG": "-all",
    "WINEDLLOVERRIDES": "winemenubuilder.exe=d;mscoree=;mshtml=",
    "WINEARCH": "win64",
    # C.UTF-8: file names in UTF-8, the user's locale en-US.
    "LC_ALL": "C.UTF-8",
}
# Time to the menu, in seconds, with no sound device: the first start in a fresh prefix
# (Wine still sets itself up for the new program) and a start after it. Asking WASAPI
# for a device that is not there would take 8 s.
FIRST_START_LIMIT = 6.0
WARM_START_LIMIT = 1.0


class WindowsGame(GameTestCase):
    """One fresh Wine prefix for the class, made with wineboot as a new user's would be;
    each test unpacks the zip into a folder with a Cyrillic name on its drive C:."""

    binary = ZIP
    audio_driver = None  # no SDL_AUDIODRIVER: the game must find out itself that there is no device

    @classmethod
    def setUpClass(cls):
        if not ZIP:
            raise unittest.SkipTest("KREL_ZIP is not set")
        cls.prefix = tempfile.mkdtemp(prefix="krel-wineprefix-")
        cls.wine_env = {**os.environ, **WINE_ENV, "WINEPREFIX": cls.prefix, "DISPLAY": ""}
        subprocess.run(["wineboot", "-i"], env=cls.wine_env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, timeout=300)
        subprocess.run(["wineserver", "-w"], env=cls.wine_env, timeout=300)
        cls.started = 0

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], env=cls.wine_env, timeout=60)
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def setUp(self):
        super().setUp()
        # Wine's desktop process belongs to the X server it first met: each test's
        # server gets a Wine of its own, ended before the server goes.
        self.addCleanup(self._end_wine)
        # Wine's server stays up between the test's starts, as Windows' services do.
        # Its output goes nowhere: it would hold the test runner's pipe open for good.
        subprocess.run(["wineserver", "-p"], env=self.wine_env, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.folder = os.path.join(self.prefix, "drive_c", "Игры", self.id().rsplit(".", 1)[1])
        os.makedirs(self.folder)
        with zipfile.ZipFile(ZIP) as z:
            z.extractall(self.folder)
        (top,) = os.listdir(self.folder)
        self.game_dir = os.path.join(self.folder, top)
        # Levels the test writes go beside the game, where it reads them.
        shutil.rmtree(self.work)
        self.work = self.game_dir

    def _end_wine(self):
        if self.game and self.game.poll() is None:
            self.game.kill()
            self.game.communicate()
        subprocess.run(["wineserver", "-k"], env=self.wine_env, timeout=60)
        subprocess.run(["wineserver", "-w"], env=self.wine_env, timeout=60)
        shutil.rmtree(self.folder, ignore_errors=True)

    def start_wine_game(self):
        """Starts krel.exe in its folder, as Explorer does, with no sound driver named;
        returns the seconds from the start to the menu on the screen."""
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": self.display,
                    "HOME": self.home, **WINE_ENV, "WINEPREFIX": self.prefix}
        # Output to a file: Wine's own processes that the game starts would hold a pipe
        # open after the game has ended.
        log = open(os.path.join(self.out_dir, f"{self.id()}.log"), "ab")
        self.addCleanup(log.close)
        began = time.monotonic()
        self.game = subprocess.Popen(["wine", "krel.exe"], cwd=self.game_dir, env=self.env,
                                     stdout=log, stderr=log)
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()), "the menu")
        seconds = time.monotonic() - began
        WindowsGame.started += 1
        print(f"\n{self.id()}: menu after {seconds:.2f} s (start {self.started} in the prefix)")
        self.desktop.focus_game()
        return seconds

    def leave_by_the_exit_entry(self):
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()), "the menu")
        self.hold("Down")
        self.wait_for(lambda: self.menu_exit_highlighted(self.screenshot()), "the exit entry")
        self.hold("Return")
        self.assertEqual(self.wait_exit(), 0)

    def play(self):
        self.hold("Return")
        self.wait_for(lambda: self.play_screen(self.screenshot()), "the play screen")

    def test_1_first_start_menu_in_time_and_as_on_linux(self):
        seconds = self.start_wine_game()
        self.assertLess(seconds, FIRST_START_LIMIT, "the menu of the first start")
        wine_menu = self.screenshot()
        wine_menu.save_png(os.path.join(self.out_dir, "wine-menu.png"))
        self.leave_by_the_exit_entry()
        self._end_wine_keep_folder()

        self.assertTrue(os.path.exists(LINUX_GAME), f"no Linux game at {LINUX_GAME!r}")
        linux_work = tempfile.mkdtemp(prefix="krel-linux-run-")
        self.addCleanup(shutil.rmtree, linux_work, True)
        self.start_game(extra_env={"SDL_AUDIODRIVER": "dummy"}, command=[LINUX_GAME],
                        cwd=linux_work)
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()), "the Linux menu")
        linux_menu = self.screenshot()
        differing = [(x, y) for y in range(HEIGHT) for x in range(WIDTH)
                     if wine_menu.pixel(x, y) != linux_menu.pixel(x, y)]
        self.assertEqual(differing[:10], [], f"{len(differing)} pixels differ")
        self.game.kill()

    def _end_wine_keep_folder(self):
        self.game.communicate()
        self.game = None

    def test_2_warm_start_a_game_and_steering(self):
        self.start_wine_game()  # loads the program and Wine's parts it uses
        self.leave_by_the_exit_entry()
        self._end_wine_keep_folder()
        self.write_level(1, earth_level())
        seconds = self.start_wine_game()
        self.assertLess(seconds, WARM_START_LIMIT, "the menu of a warm start")
        self.play()
        # The snake goes up from its start; steered left, it leaves the column.
        x, y = head_of(1)
        self.wait_pixel(*cell_pixel(x, y - 2), lambda c: not self.is_earth(c), "the snake going up")
        self.hold("Left", seconds=0.4)
        self.wait_for(lambda: any(not self.is_earth(self.screenshot().pixel(*cell_pixel(x - i, yy)))
                                  for i in (2, 3) for yy in range(y - 8, y)),
                      "the snake going left")
        self.screenshot().save_png(os.path.join(self.out_dir, "wine-play.png"))
        self.press("Escape")
        self.wait_box("the Esc box")
        self.press("y")
        self.leave_by_the_exit_entry()

    def test_3_the_esc_box_answered_no_then_yes(self):
        self.write_level(1, earth_level())
        self.start_wine_game()
        self.play()
        self.press("Escape")
        self.wait_box("the Esc box")
        shot = self.screenshot()
        shot.save_png(os.path.join(self.out_dir, "wine-box-esc.png"))
        self.assertFalse(self.error_mark_shown(shot), "the question has no icon")
        self.assertEqual(len(self.buttons(shot)), 2, "Yes and No")
        self.press("n")
        self.wait_no_box()
        self.assertTrue(self.play_screen(self.screenshot()), "No: still playing")
        self.press("Escape")
        self.wait_box("the Esc box again")
        self.press("y")
        self.leave_by_the_exit_entry()

    def test_4_a_missing_level_shows_the_error_box_and_the_game_goes_on(self):
        os.remove(os.path.join(self.game_dir, "1.lev"))
        self.start_wine_game()
        self.hold("Return")
        self.wait_box("the error box")
        shot = self.screenshot()
        shot.save_png(os.path.join(self.out_dir, "wine-box-error.png"))
        self.assertTrue(self.error_mark_shown(shot))
        self.assertEqual(len(self.buttons(shot)), 1, "one OK button")
        self.press("Return")
        self.wait_no_box()
        # Nothing was read: every cell is food.
        self.wait_pixel(*cell_pixel(20, 3), lambda c: c[1] > 0xD0 and c[0] < 0xC0 and c[2] < 0xB0,
                        "the all-food field")
        self.assertIsNone(self.game.poll())

    def test_5_closing_the_window_ends_with_zero(self):
        self.start_wine_game()
        self.xdo("windowfocus", "--sync", self.window)
        self.xdo("key", "alt+F4")
        self.assertEqual(self.wait_exit(), 0)

    def test_7_a_won_level_leads_to_the_next(self):
        self.write_level(1, straight_level())
        self.write_level(2, water_above_head(2))
        self.start_wine_game()
        self.play()
        x, y = cell_pixel(*head_of(2))
        self.wait_pixel(x, y - 11, lambda c: c[2] == 0xF8 and c[0] < 0xA0,
                        "level 2, after level 1 was won", timeout=60)
        self.press("Escape")
        self.wait_box("the Esc box")
        self.press("y")
        self.leave_by_the_exit_entry()

    def run_wine(self, *args):
        """Runs krel.exe with arguments; returns its exit code, output and error output."""
        out, err = (tempfile.TemporaryFile() for _ in range(2))
        with out, err:
            code = subprocess.run(["wine", "krel.exe", *args], cwd=self.game_dir,
                                  env=self.wine_env, stdout=out, stderr=err,
                                  timeout=60).returncode
            out.seek(0)
            err.seek(0)
            return code, out.read().decode(), err.read().decode()

    def test_6_help_and_version_answer_on_the_console(self):
        self.assertEqual(self.run_wine("--version"),
                         (0, f"krel {os.environ.get('KREL_VERSION')}\n", ""))
        code, _, err = self.run_wine("--what")
        self.assertEqual(code, 2)
        self.assertIn("unknown option '--what'", err)


# Windows' own libraries: a player's machine has these and nothing else.
SYSTEM_DLLS = {"advapi32.dll", "cfgmgr32.dll", "comdlg32.dll", "gdi32.dll", "imm32.dll",
               "kernel32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll", "setupapi.dll",
               "shell32.dll", "user32.dll", "version.dll", "winmm.dll", "ws2_32.dll"}


class Release(unittest.TestCase):
    """The zip as it is handed out: one folder, everything the game reads beside the
    exe, a GUI program that needs no library of ours."""

    def setUp(self):
        if not ZIP:
            self.skipTest("KREL_ZIP is not set")
        self.zip = zipfile.ZipFile(ZIP)
        self.addCleanup(self.zip.close)
        self.names = self.zip.namelist()

    def test_one_folder_with_the_game_its_files_and_the_licences(self):
        folders = {n.split("/")[0] for n in self.names}
        self.assertEqual(folders, {f"krel-{os.environ.get('KREL_VERSION')}-win64"})
        (folder,) = folders
        files = {n[len(folder) + 1:] for n in self.names if not n.endswith("/")}
        for n in range(1, 12):
            self.assertIn(f"{n}.lev", files)
            self.assertEqual(self.zip.getinfo(f"{folder}/{n}.lev").file_size, 6400)
        for name in ("krel.exe", "README.txt", "fonts/DejaVuSans.ttf", "fonts/LICENSE-DejaVu.txt",
                     "assets/menu.bmp", "assets/Menu.wav", "licences/SDL2.txt",
                     "licences/SDL2_ttf.txt", "licences/SDL2_mixer.txt", "licences/FreeType.txt"):
            self.assertIn(name, files)
        self.assertEqual(len([f for f in files if f.startswith("assets/")]), 16)
        readme = self.zip.read(f"{folder}/README.txt")
        self.assertNotIn(b"\n", readme.replace(b"\r\n", b""), "Notepad's line ends")

    def test_a_gui_program_that_needs_only_windows_own_libraries(self):
        (exe,) = [n for n in self.names if n.endswith("/krel.exe")]
        with tempfile.TemporaryDirectory() as tmp:
            path = self.zip.extract(exe, tmp)
            dump = subprocess.run([os.environ.get("KREL_OBJDUMP", "objdump"), "-p", path],
                                  capture_output=True, text=True, check=True).stdout
        self.assertIn("(Windows GUI)", dump, "no console window beside the game")
        dlls = {line.split(":", 1)[1].strip().lower() for line in dump.splitlines()
                if "DLL Name:" in line}
        self.assertTrue(dlls)
        self.assertEqual(dlls - SYSTEM_DLLS, set())


if __name__ == "__main__":
    unittest.main()
