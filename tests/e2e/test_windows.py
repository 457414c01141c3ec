"""The Windows build as a player meets it: the zip unpacked into a fresh Wine prefix,
the game started in its own folder (as Explorer starts it), in a real X window."""

import os
import re
import shutil
import struct
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET
import zipfile

from krelwin import (GAME_EXIT, HEIGHT, WIDTH, GameTestCase, cell_pixel, earth_level, head_of,
                     straight_level, water_above_head)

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
# A start over its limit is tried again, afresh, up to this many starts in all: other
# work on the machine may slow one start, the game's own delay slows them all.
START_TRIES = 3


def make_prefix():
    """A fresh Wine prefix, made with wineboot as a new user's would be; returns its
    path and the environment for Wine's tools in it."""
    prefix = tempfile.mkdtemp(prefix="krel-wineprefix-")
    env = {**os.environ, **WINE_ENV, "WINEPREFIX": prefix, "DISPLAY": ""}
    subprocess.run(["wineboot", "-i"], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True, timeout=600)
    subprocess.run(["wineserver", "-w"], env=env, timeout=600)
    return prefix, env


def end_prefix(env):
    subprocess.run(["wineserver", "-k"], env=env, timeout=60)
    shutil.rmtree(env["WINEPREFIX"], ignore_errors=True)


class WindowsGame(GameTestCase):
    """One fresh Wine prefix for the class; each test unpacks the zip into a folder with
    a Cyrillic name on its drive C:."""

    binary = ZIP
    audio_driver = None  # no SDL_AUDIODRIVER: the game must find out itself that there is no device

    @classmethod
    def setUpClass(cls):
        if not ZIP:
            raise unittest.SkipTest("KREL_ZIP is not set")
        cls.prefix, cls.wine_env = make_prefix()
        cls.started = 0

    @classmethod
    def tearDownClass(cls):
        end_prefix(cls.wine_env)

    def setUp(self):
        super().setUp()
        # Wine's desktop process belongs to the X server it first met: each test's
        # server gets a Wine of its own, ended before the server goes.
        self.addCleanup(self._end_wine)
        self.unpack()

    def unpack(self):
        """Starts Wine's server in the prefix and unpacks the zip onto its drive C:."""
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
        shutil.rmtree(self.work, ignore_errors=True)
        self.work = self.game_dir

    def _end_wine(self):
        if self.game and self.game.poll() is None:
            self.game.kill()
            self.game.communicate()
        subprocess.run(["wineserver", "-k"], env=self.wine_env, timeout=60)
        subprocess.run(["wineserver", "-w"], env=self.wine_env, timeout=60)
        shutil.rmtree(self.folder, ignore_errors=True)

    def wine(self, *args):
        """Starts Wine in the game's folder, on the test's X server, as Explorer starts
        a program there; its output goes to the test's log."""
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": self.display,
                    "HOME": self.home, **WINE_ENV, "WINEPREFIX": self.prefix}
        # Output to a file: Wine's own processes that the game starts would hold a pipe
        # open after the game has ended.
        self.desktop.program_log = os.path.join(self.out_dir, f"{self.id()}.log")
        log = open(self.desktop.program_log, "ab")
        self.addCleanup(log.close)
        self.game = subprocess.Popen(["wine", *args], cwd=self.game_dir, env=self.env,
                                     stdout=log, stderr=log)
        return self.game

    def start_wine_game(self):
        """Starts krel.exe in its folder with no sound driver named; returns the seconds
        from the start to the menu on the screen."""
        began = time.monotonic()
        self.wine("krel.exe")
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()), "the menu")
        seconds = time.monotonic() - began
        WindowsGame.started += 1
        print(f"\n{self.id()}: menu after {seconds:.2f} s (start {self.started} in the prefix)")
        self.desktop.focus_game()
        return seconds

    def assert_start_within(self, limit, start_again, what):
        """Starts the game until its menu comes within the limit, START_TRIES times at
        most; start_again sets up the next try's conditions."""
        tries = [self.start_wine_game()]
        while tries[-1] >= limit and len(tries) < START_TRIES:
            start_again()
            tries.append(self.start_wine_game())
        if tries[-1] >= limit:
            self.fail(f"the menu of {what}: {', '.join(f'{t:.2f} s' for t in tries)}, each over "
                      f"{limit} s; load average {os.getloadavg()}; the last menu: "
                      f"{self.desktop.keep_screen('menu')}")

    def assert_exit(self, code):
        ended = self.wait_exit()
        if ended != code:
            self.fail(f"exit code {ended}, not {code}; the screen: {self.desktop.keep_screen()}; "
                      f"the game's output: {self.desktop.program_output()!r}")

    def leave_by_the_exit_entry(self):
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()), "the menu")
        self.hold_until("Down", lambda: self.menu_exit_highlighted(self.screenshot()),
                        "the exit entry")
        self.hold_until("Return", lambda: self.game.poll() is not None, GAME_EXIT)
        self.assert_exit(0)

    def play(self):
        self.hold_until("Return", lambda: self.play_screen(self.screenshot()), "the play screen")

    def end_game_keep_wine(self):
        """The game has ended; Wine's own processes stay, as after a game on Windows."""
        self.game.communicate()
        self.game = None

    def test_1_first_start_menu_in_time_and_as_on_linux(self):
        def in_a_fresh_prefix():
            self.leave_by_the_exit_entry()
            self._end_wine()
            self.prefix, self.wine_env = make_prefix()
            self.addCleanup(end_prefix, self.wine_env)
            self.unpack()
        self.assert_start_within(FIRST_START_LIMIT, in_a_fresh_prefix, "the first start")
        wine_menu = self.screenshot()
        wine_menu.save_png(os.path.join(self.out_dir, "wine-menu.png"))
        # Wine hands the window's icon on to the X task bar: the game's face, a black
        # left eye in the third row of its grid of ten.
        icons = self.desktop.window_icons(self.window)
        self.assertTrue(icons, "an icon for the task bar")
        for w, h, pixels in icons:
            self.assertEqual(hex(pixels[h * 3 // 10 * w + w * 3 // 10]), "0xff000000", (w, h))
        self.leave_by_the_exit_entry()
        self.end_game_keep_wine()

        self.assertTrue(os.path.exists(LINUX_GAME), f"no Linux game at {LINUX_GAME!r}")
        linux_work = tempfile.mkdtemp(prefix="krel-linux-run-")
        self.addCleanup(shutil.rmtree, linux_work, True)
        self.start_game(extra_env={"SDL_AUDIODRIVER": "dummy"}, command=[LINUX_GAME],
                        cwd=linux_work)
        self.wait_for(lambda: self.menu_start_highlighted(self.screenshot()), "the Linux menu")
        linux_menu = self.screenshot()
        differing = [(x, y, wine_menu.pixel(x, y), linux_menu.pixel(x, y))
                     for y in range(HEIGHT) for x in range(WIDTH)
                     if wine_menu.pixel(x, y) != linux_menu.pixel(x, y)]
        if differing:
            linux_menu.save_png(os.path.join(self.out_dir, "linux-menu.png"))
            self.fail(f"{len(differing)} pixels differ between {self.out_dir}/wine-menu.png and "
                      f"linux-menu.png; the first (x, y, Wine, Linux): {differing[:5]}")
        self.game.kill()

    def test_2_warm_start_a_game_and_steering(self):
        self.start_wine_game()  # loads the program and Wine's parts it uses
        self.leave_by_the_exit_entry()
        self.end_game_keep_wine()
        self.write_level(1, earth_level())

        def again():
            self.leave_by_the_exit_entry()
            self.end_game_keep_wine()
        self.assert_start_within(WARM_START_LIMIT, again, "a warm start")
        self.play()
        # The snake goes up from its start; steered left, it leaves the column.
        x, y = head_of(1)
        self.wait_pixel(*cell_pixel(x, y - 2), lambda c: not self.is_earth(c), "the snake going up")
        self.hold_until("Left", lambda: any(
            not self.is_earth(self.screenshot().pixel(*cell_pixel(x - i, yy)))
            for i in (2, 3) for yy in range(y - 8, y)), "the snake going left")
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
        path = os.path.join(self.out_dir, "wine-box-esc.png")
        shot.save_png(path)
        self.assertFalse(self.error_mark_shown(shot), f"the question has no icon: {path}")
        self.assertEqual(len(self.buttons(shot)), 2, f"Yes and No: {path}")
        self.press("n")
        self.wait_no_box()
        self.wait_for(lambda: self.play_screen(self.screenshot()), "No: still playing")
        self.press("Escape")
        self.wait_box("the Esc box again")
        self.press("y")
        self.leave_by_the_exit_entry()

    def test_4_a_missing_level_shows_the_error_box_and_the_game_goes_on(self):
        os.remove(os.path.join(self.game_dir, "1.lev"))
        self.start_wine_game()
        self.hold_until("Return", lambda: self.box_shown(self.screenshot()), "the error box")
        shot = self.screenshot()
        path = os.path.join(self.out_dir, "wine-box-error.png")
        shot.save_png(path)
        self.assertTrue(self.error_mark_shown(shot), f"the error's mark: {path}")
        self.assertEqual(len(self.buttons(shot)), 1, f"one OK button: {path}")
        self.press("Return")
        self.wait_no_box()
        # Nothing was read: every cell is food.
        self.wait_pixel(*cell_pixel(20, 3), lambda c: c[1] > 0xD0 and c[0] < 0xC0 and c[2] < 0xB0,
                        "the all-food field")
        self.assertIsNone(self.game.poll(), f"the game ended: {self.desktop.program_output()!r}")

    def test_5_closing_the_window_ends_with_zero(self):
        self.start_wine_game()
        self.xdo("windowfocus", "--sync", self.window)
        self.xdo("key", "alt+F4")
        self.assert_exit(0)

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

    def text_in(self, window):
        """Whether a box shows its text: dark pixels above the row of its buttons."""
        x, y, width, height = self.desktop.area(window)
        shot = self.screenshot()
        return sum(1 for sy in range(y, y + height - 45) for sx in range(x, x + width)
                   if max(shot.screen_pixel(sx, sy)) < 100) > 20

    def test_8_help_and_version_without_a_console_answer_in_a_box(self):
        # Started from Explorer or a shortcut there is no console and nowhere to write:
        # the text shows in the system's box, whose OK ends the program with 0. Wine's
        # start hands the program no output, as Explorer does.
        exe = os.path.join(self.game_dir, "krel.exe")
        heights = {}
        for option in ("--help", "--version"):
            with self.subTest(option):
                self.wine("start", "/wait", "/unix", exe, option)
                window, width, heights[option] = self.wait_for(
                    lambda: next((w for w in self.desktop.windows() if self.desktop.viewable(w[0])),
                                 None), f"the box of {option} on the screen")
                self.wait_for(lambda: self.text_in(window), f"the text of {option} in its box")
                shot = self.desktop.keep_screen(f"box{option}")
                print(f"\n{self.id()}: the box of {option}, {width} x {heights[option]}: {shot}")
                self.assertLess(width, self.screen[0], f"the box fits the screen: {shot}")
                self.xdo("windowfocus", "--sync", window)
                self.xdo("key", "Return")
                self.assert_exit(0)
        # The help's lines are in the box, the version's one line in a smaller one.
        if len(heights) == 2:
            self.assertGreater(heights["--help"], 2 * heights["--version"], heights)


class LevelCompiler(unittest.TestCase):
    """krel-levels.exe from the zip, run where a player keeps levels: folders with
    Cyrillic names, which a program that took its arguments in the code page would
    never find."""

    def setUp(self):
        if not ZIP:
            self.skipTest("KREL_ZIP is not set")
        self.tmp = tempfile.mkdtemp(prefix="krel-levels-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        with zipfile.ZipFile(ZIP) as z:
            z.extractall(os.path.join(self.tmp, "Игры"))
        (top,) = os.listdir(os.path.join(self.tmp, "Игры"))
        self.game_dir = os.path.join(self.tmp, "Игры", top)
        self.levels = os.path.join(self.game_dir, "Уровни")
        os.makedirs(self.levels)
        self.sources = os.path.join(os.environ["KREL_SOURCE_DIR"], "levels")

    def shipped(self, n):
        """The level as the Linux build compiled it, which the zip carries."""
        with open(os.path.join(self.game_dir, f"{n}.lev"), "rb") as f:
            return f.read()

    def put_source(self, name, n, change=lambda text: text):
        with open(os.path.join(self.sources, f"{n:02}.txt"), encoding="utf-8") as f:
            text = change(f.read())
        with open(os.path.join(self.levels, name), "w", encoding="utf-8") as f:
            f.write(text)

    def levels_exe(self, *args):
        """Runs krel-levels.exe in the game's folder with Windows paths; returns its exit
        code, output and error output, their line ends as Windows writes them."""
        out, err = (tempfile.TemporaryFile() for _ in range(2))
        with out, err:
            code = subprocess.run(
                [os.environ["KREL_WINE_RUN"], os.path.join(self.game_dir, "krel-levels.exe"),
                 *args], cwd=self.game_dir, env={**os.environ, "DISPLAY": "", "LC_ALL": "C.UTF-8"},
                stdout=out, stderr=err, timeout=240).returncode
            out.seek(0)
            err.seek(0)
            return code, out.read().decode(), err.read().decode()

    def read_level(self, name):
        with open(os.path.join(self.levels, name), "rb") as f:
            return f.read()

    def test_compiles_into_a_cyrillic_folder_the_bytes_of_the_linux_build(self):
        self.put_source("уровень.txt", 3)
        code, out, err = self.levels_exe("--level", "3", "--out", "Уровни\\3.lev",
                                         "Уровни\\уровень.txt")
        self.assertEqual(code, 0, out + err)
        self.assertIn("Уровни\\уровень.txt: level 3: difficulty", out)
        self.assertEqual(self.read_level("3.lev"), self.shipped(3))
        # Written again over the file it left: replaced whole, with no temporary beside it.
        self.put_source("уровень.txt", 4)
        code, out, err = self.levels_exe("--level", "4", "--out", "Уровни\\3.lev",
                                         "Уровни\\уровень.txt")
        self.assertEqual(code, 0, out + err)
        self.assertEqual(self.read_level("3.lev"), self.shipped(4))
        self.assertEqual(sorted(os.listdir(self.levels)), ["3.lev", "уровень.txt"])

    def test_refusals_say_why_and_write_nothing(self):
        # A food cell turned to earth: nine are left.
        self.put_source("сломанный.txt", 1, lambda text: text.replace("*", ".", 1))
        for args, code, said in [
                (["--level", "1", "--out", "Уровни\\1.lev", "Уровни\\сломанный.txt"], 1,
                 "Уровни\\сломанный.txt: error: level 1: the level has 9 food cells; it needs "
                 "exactly 10, as the exit opens after the tenth [food-count]"),
                (["--level", "1", "--out", "Уровни\\1.lev", "Уровни\\нет.txt"], 2,
                 "Уровни\\нет.txt: error: level 1: can't read the level source"),
                (["--level", "один", "Уровни\\сломанный.txt"], 2,
                 "usage: krel-levels --level N [--out FILE.lev] SOURCE")]:
            with self.subTest(args=args):
                got, out, err = self.levels_exe(*args)
                self.assertEqual(got, code, out + err)
                self.assertIn(said, err)
                self.assertEqual(os.listdir(self.levels), ["сломанный.txt"])

    def test_help_tells_how_to_play_a_level_of_ones_own(self):
        code, out, err = self.levels_exe("--help")
        self.assertEqual((code, err), (0, ""))
        for words in ("krel-levels --level N [--out FILE.lev] SOURCE", "--first-level N",
                      "--single-level"):
            self.assertIn(words, out)


# Windows' own libraries: a player's machine has these and nothing else.
SYSTEM_DLLS = {"advapi32.dll", "cfgmgr32.dll", "comdlg32.dll", "gdi32.dll", "imm32.dll",
               "kernel32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll", "setupapi.dll",
               "shell32.dll", "user32.dll", "version.dll", "winmm.dll", "ws2_32.dll"}


def version_info(data):
    """A VS_VERSIONINFO resource read as Windows' Properties reads it: the fixed file
    and product versions as four numbers each, and the strings of its string tables."""
    def align(at):
        return (at + 3) & ~3

    strings, fixed = {}, {}

    def block(at):
        length, value_length, text = struct.unpack_from("<HHH", data, at)
        key_end = at + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[at + 6:key_end].decode("utf-16-le")
        value_at = align(key_end + 2)
        if key == "VS_VERSION_INFO" and value_length:
            words = struct.unpack_from("<13I", data, value_at)
            assert words[0] == 0xFEEF04BD, "the fixed part's signature"
            for name, (high, low) in (("file", words[2:4]), ("product", words[4:6])):
                fixed[name] = (high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF)
        elif text and value_length:
            strings[key] = data[value_at:at + length].decode("utf-16-le").split("\0")[0]
        value_end = value_at + (value_length * 2 if text else value_length)
        child = align(value_end) if value_length else value_at
        while child < at + length:
            child = align(child + block(child))
        return length

    block(0)
    return fixed, strings


class Release(unittest.TestCase):
    """The zip as it is handed out: one folder, everything the game reads beside the
    exe, a GUI program that needs no library of ours, the face and the version that
    Explorer shows and the manifest Windows runs it by."""

    def setUp(self):
        if not ZIP:
            self.skipTest("KREL_ZIP is not set")
        self.zip = zipfile.ZipFile(ZIP)
        self.addCleanup(self.zip.close)
        self.names = self.zip.namelist()
        self.tmp = tempfile.mkdtemp(prefix="krel-release-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        (exe,) = [n for n in self.names if n.endswith("/krel.exe")]
        self.exe = self.zip.extract(exe, self.tmp)

    def resource(self, kind):
        """The exe's resource of a type (16 the version, 24 the manifest), as wrestool
        (icoutils) finds it in the file."""
        done = subprocess.run(["wrestool", "--extract", "--raw", f"--type={kind}", self.exe],
                              capture_output=True, check=True)
        self.assertTrue(done.stdout, f"no resource of type {kind} in krel.exe")
        return done.stdout

    def test_one_folder_with_the_game_its_files_and_the_licences(self):
        folders = {n.split("/")[0] for n in self.names}
        self.assertEqual(folders, {f"krel-{os.environ.get('KREL_VERSION')}-win64"})
        (folder,) = folders
        files = {n[len(folder) + 1:] for n in self.names if not n.endswith("/")}
        for n in range(1, 12):
            self.assertIn(f"{n}.lev", files)
            self.assertEqual(self.zip.getinfo(f"{folder}/{n}.lev").file_size, 6400)
        for name in ("krel.exe", "krel-levels.exe", "README.txt", "LICENSE.txt",
                     "fonts/DejaVuSans.ttf",
                     "fonts/LICENSE-DejaVu.txt",
                     "assets/menu.bmp", "assets/Menu.wav"):
            self.assertIn(name, files)
        self.assertEqual(len([f for f in files if f.startswith("assets/")]), 16)
        # A notice for every library in the exe: the vendored ones, and what the
        # toolchain links in statically (winpthreads in the mingw-w64 run-time).
        self.assertEqual({f for f in files if f.startswith("licences/")},
                         {f"licences/{name}.txt" for name in (
                             "SDL2", "SDL2-hidapi", "SDL2-yuv2rgb", "SDL2_ttf", "SDL2_mixer",
                             "FreeType", "FreeType-FTL", "mingw-w64", "GCC-runtime")})
        mingw = self.zip.read(f"{folder}/licences/mingw-w64.txt").decode()
        self.assertRegex(mingw, r"Files: mingw-w64-libraries/winpthreads/\*\n.*\nLicense: expat")
        self.assertIn("Permission is hereby granted", mingw)
        self.assertIn("GCC RUNTIME LIBRARY EXCEPTION",
                      self.zip.read(f"{folder}/licences/GCC-runtime.txt").decode())
        self.assertIn(b"MIT License", self.zip.read(f"{folder}/LICENSE.txt"))
        for text in ("README.txt", "LICENSE.txt"):
            content = self.zip.read(f"{folder}/{text}")
            self.assertNotIn(b"\n", content.replace(b"\r\n", b""), f"{text}: Notepad's line ends")

    def test_programs_that_need_only_windows_own_libraries(self):
        # The game with no console window beside it; the level compiler a console
        # program, whose messages a command prompt shows.
        for exe, subsystem in (("krel.exe", "(Windows GUI)"), ("krel-levels.exe", "(Windows CUI)")):
            with self.subTest(exe):
                (name,) = [n for n in self.names if n.endswith(f"/{exe}")]
                dump = subprocess.run([os.environ.get("KREL_OBJDUMP", "objdump"), "-p",
                                       self.zip.extract(name, self.tmp)],
                                      capture_output=True, text=True, check=True).stdout
                self.assertIn(subsystem, dump)
                dlls = {line.split(":", 1)[1].strip().lower() for line in dump.splitlines()
                        if "DLL Name:" in line}
                self.assertTrue(dlls)
                self.assertEqual(dlls - SYSTEM_DLLS, set())

    def test_the_icon_at_every_size_windows_asks_for(self):
        icon = os.path.join(self.tmp, "krel.ico")
        with open(icon, "wb") as f:
            # The icon group with its pictures, put together again as an .ico file.
            subprocess.run(["wrestool", "--extract", "--type=group_icon", self.exe], stdout=f,
                           check=True)
        listing = subprocess.run(["icotool", "--list", icon], capture_output=True, text=True,
                                 check=True).stdout
        pictures = [tuple(int(re.search(f"--{key}=(\\d+)", line).group(1))
                          for key in ("width", "height", "bit-depth"))
                    for line in listing.splitlines()]
        self.assertEqual(sorted(w for w, h, _ in pictures), [16, 24, 32, 48, 64, 256], listing)
        self.assertTrue(all(w == h for w, h, _ in pictures), listing)
        # Below 256 pixels with an alpha channel; the largest is a PNG of any depth.
        self.assertEqual({depth for w, _, depth in pictures if w < 256}, {32}, listing)
        # The face of dist/krel.svg, on a grid of ten: a black eye in the third row.
        subprocess.run(["icotool", "--extract", f"--output={self.tmp}", icon], check=True)
        for (w, h, depth), index in zip(pictures, range(1, len(pictures) + 1)):
            png = os.path.join(self.tmp, f"krel_{index}_{w}x{h}x{depth}.png")
            eye = subprocess.run(["convert", png, "-format",
                                  f"%[pixel:p{{{w * 3 // 10},{h * 3 // 10}}}]", "info:"],
                                 capture_output=True, text=True, check=True).stdout
            self.assertIn(eye, ("black", "srgb(0,0,0)", "srgba(0,0,0,1)"), (w, png))

    def test_the_version_explorer_shows_is_the_games(self):
        out = tempfile.TemporaryFile()
        with out:
            subprocess.run([os.environ["KREL_WINE_RUN"], self.exe, "--version"], stdout=out,
                           env={**os.environ, "DISPLAY": ""}, check=True, timeout=240)
            out.seek(0)
            said = out.read().decode()
        version = re.fullmatch(r"krel (\d+\.\d+\.\d+)\n", said).group(1)
        fixed, strings = version_info(self.resource(16))
        self.assertEqual(strings["FileVersion"], version)
        self.assertEqual(strings["ProductVersion"], version)
        numbers = tuple(int(n) for n in version.split(".")) + (0,)
        self.assertEqual(fixed, {"file": numbers, "product": numbers})
        self.assertEqual(strings["ProductName"], "Krel")
        self.assertEqual(strings["FileDescription"], "Krel")
        self.assertEqual(strings["OriginalFilename"], "krel.exe")
        self.assertRegex(strings["LegalCopyright"], r"^Copyright \(C\) 20\d\d Krel developers$")

    def test_the_manifest_asks_for_sharp_pixels_and_no_rights(self):
        manifest = ET.fromstring(self.resource(24))
        settings = "{http://schemas.microsoft.com/SMI/%s/WindowsSettings}"
        # Windows 10 1607 and later read dpiAwareness, older ones dpiAware.
        self.assertEqual(manifest.findtext(f".//{settings % 2016}dpiAwareness"), "PerMonitorV2")
        self.assertEqual(manifest.findtext(f".//{settings % 2005}dpiAware"), "true/pm")
        level = manifest.find(".//{urn:schemas-microsoft-com:asm.v3}requestedExecutionLevel")
        self.assertEqual(level.get("level"), "asInvoker")
        supported = {os_.get("Id") for os_ in manifest.iter(
            "{urn:schemas-microsoft-com:compatibility.v1}supportedOS")}
        self.assertEqual(supported, {"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
                         "Windows 10 and 11")


if __name__ == "__main__":
    unittest.main()
