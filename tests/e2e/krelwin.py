"""Drives the built game in a real X server: Xvfb (with a window manager or weston inside
it when asked), xdotool key presses, screenshots read straight from the server. The
real-window tests and the benchmark of the real program (bench/real_program.py) both run
the game through it."""

import ctypes
import os
import re
import shutil
import struct
import subprocess
import tempfile
import time
import unittest


def _read_layout():
    """The screen layout the game draws by, from its one header: name -> its numbers."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                        "src", "presentation", "Layout.h")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return {name: [int(n) for n in re.findall(r"-?\d+", numbers)]
            for name, numbers in re.findall(r"\b(k\w+)(?:\{| = )([-\d, {}]*)\}?;", text)}


def _as_drawn(entry, drawn):
    """A menu entry's ink as its highlighted picture, drawn at `drawn`, covers it:
    (left, top, right, bottom) with right and bottom outside."""
    left, top, right, bottom, cut_x, cut_y = LAYOUT[entry]
    dx, dy = LAYOUT[drawn][0] - cut_x, LAYOUT[drawn][1] - cut_y
    return (left + dx, top + dy, right + dx + 1, bottom + dy + 1)


LAYOUT = _read_layout()
# The game's frame and where the game draws on it.
WIDTH, HEIGHT = 800, 600
FIELD_X, FIELD_Y = LAYOUT["kField"]  # the field's top left corner
CELL = LAYOUT["kCellPitch"][0]  # pixels from one cell to the next
FIELD_SIDE = 40  # cells along each side of the field
# Rectangles of the frame as (left, top, right, bottom), right and bottom outside.
MENU_START = _as_drawn("kMenuStart", "kMenuStartDrawn")  # the menu's entries, highlighted
MENU_EXIT = _as_drawn("kMenuExit", "kMenuExitDrawn")
# inside the panel's first heading
PANEL_HEADING = (LAYOUT["kPanelX"][0], LAYOUT["kPanelLineTops"][0], LAYOUT["kPanelX"][0] + 30,
                 LAYOUT["kPanelLineTops"][0] + 15)
BOX_CAPTION = (300, 200, 500, 300)  # inside the caption bar of any box the game shows
BOX_BUTTONS = (150, 200, 650, 420)  # where a box's buttons may be
ERROR_MARK = (200, 200, 600, 400)  # where the error box's red mark may be
FIELD_PROBE = (20, 3)  # a cell far from every level's start, earth on the test levels
SALMON = (0xF8, 0x93, 0x7F)  # the highlighted menu entry

FOOD, EXIT, WATER, MUSHROOM, SAND, EARTH = range(6)
START = {1: (24, 35), 2: (3, 28), 3: (34, 35), 4: (1, 38)}  # StartX, StartY per level

WESTON_SOCKET = "krel-wayland"
WESTON_WINDOW = "Weston Compositor - screen0"
# The name the waits give to the game's end: waiting for it, the game may end.
GAME_EXIT = "the game's exit"


def head_of(level):
    sx, sy = START[level]
    return sx + 1, sy - 10


def tail_of(level):
    """The bottom of the snake's start column: the tail leaves it on the first step."""
    sx, sy = START[level]
    return sx + 1, sy - 1


def cell_pixel(x, y, dx=5, dy=5):
    """Frame position of a pixel inside cell (x, y)."""
    return FIELD_X + CELL * x + dx, FIELD_Y + CELL * y + dy


def level_bytes(grid):
    """grid[x-1][y-1] -> the level file: column by column, little-endian int32."""
    return b"".join(struct.pack("<i", grid[x][y]) for x in range(FIELD_SIDE)
                    for y in range(FIELD_SIDE))


def earth_level():
    last = FIELD_SIDE - 1
    g = [[EARTH] * FIELD_SIDE for _ in range(FIELD_SIDE)]
    for i in range(FIELD_SIDE):
        g[0][i] = g[last][i] = g[i][0] = g[i][last] = WATER
    return g


def water_above_head(level):
    """Earth, with water on the cell above level's starting head: the snake dies on its
    first step, and the water tells the level."""
    g = earth_level()
    x, y = head_of(level)
    g[x - 1][y - 2] = WATER
    return g


def straight_level():
    """Ten food cells in a line above the head, the exit after them: won by waiting."""
    g = earth_level()
    x, y = head_of(1)
    for i in range(1, 11):
        g[x - 1][y - 1 - i] = FOOD
    g[x - 1][y - 12] = EXIT
    return g


def write_level(folder, n, grid):
    with open(os.path.join(folder, f"{n}.lev"), "wb") as f:
        f.write(level_bytes(grid))


def placement(screen_w, screen_h):
    """Where the game's frame lands on a screen: (x, y, width, height)."""
    if screen_w * HEIGHT >= screen_h * WIDTH:
        w = screen_h * WIDTH // HEIGHT
        return (screen_w - w) // 2, 0, w, screen_h
    h = screen_w * HEIGHT // WIDTH
    return 0, (screen_h - h) // 2, screen_w, h


class HarnessFailure(AssertionError):
    """The game or its surroundings did not do what was waited for: in a test, a failure."""


# The screen is read through Xlib: a couple of milliseconds a screenshot, quick enough to
# poll for screens that are up for a few tens of milliseconds.
class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


_X11 = ctypes.CDLL("libX11.so.6")
_X11.XOpenDisplay.restype = ctypes.c_void_p
_X11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_X11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_X11.XDefaultRootWindow.restype = ctypes.c_ulong
_X11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_X11.XDefaultScreen.argtypes = [ctypes.c_void_p]
_X11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
_X11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
_X11.XGetImage.restype = ctypes.POINTER(_XImage)
_X11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_X11.XFree.argtypes = [ctypes.c_void_p]
_ALL_PLANES, _Z_PIXMAP, _LSB_FIRST = ctypes.c_ulong(-1).value, 2, 0
# Xlib's own handler ends the process on a protocol error; with this one a failed read
# returns nothing and the harness says so.
_X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_x_errors = _X_ERROR_HANDLER(lambda display, event: 0)
_X11.XSetErrorHandler.argtypes = [_X_ERROR_HANDLER]
_X11.XSetErrorHandler.restype = ctypes.c_void_p
_X11.XSetErrorHandler(_ignore_x_errors)


class Screenshot:
    """The root window's pixels. pixel() takes a point of the game's frame and reads the
    screen where the scaled frame shows it; screen_pixel() reads the screen itself."""

    def __init__(self, data, width, height, stride, bytes_per_pixel):
        self.data, self.width, self.height = data, width, height
        self.stride, self.bytes_per_pixel = stride, bytes_per_pixel
        self.frame = placement(width, height)
        if self.frame == (0, 0, WIDTH, HEIGHT):
            # The frame is the screen: the quick path for polling.
            self.pixel = self.screen_pixel

    def to_screen(self, x, y):
        fx, fy, fw, fh = self.frame
        return fx + int((x + 0.5) * fw / WIDTH), fy + int((y + 0.5) * fh / HEIGHT)

    def pixel(self, x, y):
        return self.screen_pixel(*self.to_screen(x, y))

    def screen_pixel(self, x, y):
        o = y * self.stride + x * self.bytes_per_pixel
        return self.data[o + 2], self.data[o + 1], self.data[o]

    def save_png(self, path):
        row = self.width * self.bytes_per_pixel
        pixels = b"".join(self.data[y * self.stride:y * self.stride + row]
                          for y in range(self.height))
        rgb = bytearray(self.width * self.height * 3)
        for channel in range(3):  # blue, green, red in memory
            rgb[channel::3] = pixels[2 - channel::self.bytes_per_pixel]
        ppm = b"P6 %d %d 255\n" % (self.width, self.height) + rgb
        subprocess.run(["convert", "ppm:-", path], input=ppm, check=True)


def _start_xvfb(screen):
    # -noreset: by default the server starts afresh whenever its last client leaves, and
    # a client that comes in meanwhile (the game, the window manager) finds no server.
    # -wr: a white root, so a window that is mapped but not drawn yet shows.
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{screen[0]}x{screen[1]}x24",
         "-fp", "built-ins", "-nolisten", "tcp", "-noreset", "-wr"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        number = f.readline().strip()
    if not number:
        xvfb.wait()
        raise HarnessFailure("Xvfb did not start")
    return xvfb, ":" + number


class Desktop:
    """One Xvfb of the given size with no core fonts, as on minimal and container
    desktops; on request a window manager (openbox) or weston in it; a working folder and
    a home of its own; and the program started in it. Logs and the screenshot of a wait
    that timed out are kept in `logs`, named after `name`."""

    def __init__(self, screen=(WIDTH, HEIGHT), window_manager=False, weston=False,
                 logs=None, name="krel"):
        self.screen = screen
        self.logs = logs or tempfile.gettempdir()
        self.name = name
        self.program = None
        # Where the program's output goes when it is not kept in a pipe.
        self.program_log = None
        self.window = None
        self.wm = self.wm_log = None
        self.weston = self.weston_log = self.runtime = None
        self._x = None
        self.work = tempfile.mkdtemp(prefix="krel-run-")
        self.home = tempfile.mkdtemp(prefix="krel-home-")
        self.xvfb = None
        try:
            self.xvfb, self.display = _start_xvfb(screen)
            self._x = _X11.XOpenDisplay(self.display.encode())
            if not self._x:
                raise HarnessFailure(f"cannot reach Xvfb at {self.display}")
            if window_manager:
                self._start_window_manager()
            if weston:
                self._start_weston()
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        """Ends the program first: it must not see its compositor or server go."""
        if self.program:
            if self.program.poll() is None:
                self.program.kill()
            self.program.communicate()
        for helper in (self.weston, self.wm):
            if helper:
                helper.terminate()
                helper.wait()
        if self._x:
            _X11.XCloseDisplay(self._x)
            self._x = None
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()
        for folder in (self.runtime, self.work, self.home):
            if folder:
                shutil.rmtree(folder, ignore_errors=True)

    def _log(self, what):
        return os.path.join(self.logs, f"{self.name}.{what}.log")

    def _start_window_manager(self):
        self.wm_log = self._log("openbox")
        with open(self.wm_log, "w") as log:
            self.wm = subprocess.Popen(["openbox", "--sm-disable"],
                                       env={**os.environ, "DISPLAY": self.display,
                                            "HOME": self.home},
                                       stdout=log, stderr=subprocess.STDOUT)

        def managing():
            out = self._x_tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")
            if self.wm.poll() is not None:
                with open(self.wm_log) as log:
                    raise HarnessFailure(f"the window manager ended: {log.read()[-2000:]}")
            return "window id" in out
        self.wait_for(managing, "the window manager")

    def _start_weston(self):
        """weston as a window filling the screen (its pixman renderer; its GL one stalls on
        Xvfb), kiosk-shell giving every window of a client the whole output. Keys and the
        pointer go to weston's X window, which hands them on to the focused client, and
        screenshots of the X screen show weston's output."""
        # weston insists on a runtime folder that only its user can enter.
        self.runtime = tempfile.mkdtemp(prefix="krel-xdg-")
        os.chmod(self.runtime, 0o700)
        self.weston_log = self._log("weston")
        with open(self.weston_log, "w") as log:
            self.weston = subprocess.Popen(
                ["weston", "--backend=x11-backend.so", "--use-pixman", "--shell=kiosk-shell.so",
                 f"--socket={WESTON_SOCKET}", f"--width={self.screen[0]}",
                 f"--height={self.screen[1]}", "--idle-time=0"],
                env={**os.environ, "DISPLAY": self.display, "XDG_RUNTIME_DIR": self.runtime,
                     "HOME": self.home},
                stdout=log, stderr=subprocess.STDOUT)

        def ready():
            if self.weston.poll() is not None:
                with open(self.weston_log) as log:
                    raise HarnessFailure(f"weston ended: {log.read()[-2000:]}")
            return (os.path.exists(os.path.join(self.runtime, WESTON_SOCKET))
                    and self.weston_window())
        self.wait_for(ready, "weston")

    def environment(self, audio_driver="dummy", wayland=False):
        """The program's whole environment: an X11 client of this server, or with
        `wayland` a client of its weston with no DISPLAY to fall back on. With no
        audio_driver the program chooses its sound driver itself."""
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            # The system's own libraries (dbus, GL drivers) keep caches for the
            # process's lifetime; the headless suites check our code for leaks.
            "ASAN_OPTIONS": "detect_leaks=0",
        }
        if wayland:
            env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=WESTON_SOCKET)
        else:
            env["DISPLAY"] = self.display
        if audio_driver:
            env["SDL_AUDIODRIVER"] = audio_driver
        return env

    def start(self, command, env, cwd=None):
        """Starts the program in the working folder, or in cwd; its output is kept."""
        self.program = subprocess.Popen(command, cwd=cwd or self.work, env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        return self.program

    def _x_tool(self, *command):
        return subprocess.run(command, capture_output=True, text=True, timeout=20,
                              env={**os.environ, "DISPLAY": self.display}).stdout

    def xdo(self, *args):
        return self._x_tool("xdotool", *args)

    def windows(self, name="Krel"):
        """Windows of that name anywhere in the tree (a window manager frames them), as
        (id, width, height)."""
        out = self._x_tool("xwininfo", "-root", "-tree")
        return [(m.group(1), int(m.group(2)), int(m.group(3))) for m in
                re.finditer(r'(0x[0-9a-f]+) "' + re.escape(name) + r'":.*?(\d+)x(\d+)\+', out)]

    def window_icons(self, window):
        """The icons a window offers the task bar (_NET_WM_ICON), as (width, height,
        pixels): 32-bit ARGB words, row by row."""
        out = self._x_tool("xprop", "-id", window, "-f", "_NET_WM_ICON", "32c", "=$0+\n",
                           "_NET_WM_ICON")
        if "=" not in out or "not found" in out:
            return []
        words = [int(w) for w in out.split("=", 1)[1].split(",")]
        icons = []
        while len(words) >= 2:
            width, height = words[0], words[1]
            icons.append((width, height, words[2:2 + width * height]))
            words = words[2 + width * height:]
        return icons

    def viewable(self, window):
        """Whether a window is mapped and shows on the screen."""
        return "IsViewable" in self._x_tool("xwininfo", "-id", window)

    def weston_window(self):
        found = self.windows(WESTON_WINDOW)
        return found[0][0] if found else None

    def area(self, window):
        """(x, y, width, height) of a window on the screen."""
        out = self._x_tool("xwininfo", "-id", window)
        return tuple(int(re.search(key + r":\s+(-?\d+)", out).group(1)) for key in
                     ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def focus_game(self, size=None):
        """Waits for the game's window, of the screen's size or the one given, to be on
        the screen, and gives it the keys."""
        def game_window_shown():
            # SDL may map a first window and replace it: any of the size that shows will do.
            return next((wid for wid, w, h in self.windows()
                         if (w, h) == (size or self.screen) and self.viewable(wid)), None)
        # A sanitized game on a loaded machine may take many seconds to load.
        self.window = self.wait_for(game_window_shown, "the game's window on the screen",
                                    timeout=60.0)
        self.xdo("windowfocus", "--sync", self.window)

    def focus_weston(self):
        """Gives the keys and the pointer to weston, which hands them to its client."""
        self.window = self.weston_window()
        self.xdo("windowfocus", "--sync", self.window)

    def screenshot(self):
        screen = _X11.XDefaultScreen(self._x)
        width, height = _X11.XDisplayWidth(self._x, screen), _X11.XDisplayHeight(self._x, screen)
        image = _X11.XGetImage(self._x, _X11.XDefaultRootWindow(self._x), 0, 0, width, height,
                               _ALL_PLANES, _Z_PIXMAP)
        if not image:
            raise HarnessFailure("cannot read the screen")
        im = image.contents
        try:
            if im.depth != 24 or im.bits_per_pixel not in (24, 32) or im.byte_order != _LSB_FIRST:
                raise HarnessFailure(f"unexpected screen format: depth {im.depth}, "
                                     f"{im.bits_per_pixel} bpp")
            return Screenshot(ctypes.string_at(im.data, im.bytes_per_line * im.height),
                              im.width, im.height, im.bytes_per_line, im.bits_per_pixel // 8)
        finally:
            _X11.XFree(im.data)
            _X11.XFree(image)

    def wait_for(self, probe, what, timeout=20.0, poll=0.02, program_may_end=False):
        """Polls the probe until it returns something true, and returns that; fails when
        the program ends meanwhile (unless it may) or the time is up."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.program and not program_may_end and self.program.poll() is not None:
                _, err = self.program.communicate()
                raise HarnessFailure(
                    f"the program ended ({self.program.returncode}) while waiting for "
                    f"{what}: {self.program_output(err)}; the screen then: {self.keep_screen()}")
            result = probe()
            if result:
                return result
            time.sleep(poll)
        raise HarnessFailure(f"timed out waiting for {what}; screenshot kept at "
                             f"{self.keep_screen()}")

    def keep_screen(self, what=""):
        """Saves what the screen shows now beside the logs; returns the file's path."""
        path = os.path.join(self.logs, f"{self.name}{'.' + what if what else ''}.png")
        self.screenshot().save_png(path)
        return path

    def program_output(self, err=None):
        """The end of what the program wrote: its error output, or the log it was
        started with (program_log)."""
        if not err and self.program_log and os.path.exists(self.program_log):
            with open(self.program_log, "rb") as f:
                err = f.read()
        return (err or b"").decode(errors="replace")[-2000:]

    def hold(self, *keys, seconds=0.2):
        """Holds keys for a few frames: the game polls key states once a tick."""
        self.xdo("windowfocus", "--sync", self.window)
        for k in keys:
            self.xdo("keydown", k)
        time.sleep(seconds)
        for k in reversed(keys):
            self.xdo("keyup", k)

    def press(self, key):
        """One key press, as a box hears it (boxes act on presses, not on states)."""
        self.xdo("windowfocus", "--sync", self.window)
        self.xdo("key", key)

    def click(self, x, y):
        """A click at a point of the frame."""
        sx, sy = self.screenshot().to_screen(x, y)
        self.xdo("mousemove", "--sync", str(sx), str(sy))
        self.xdo("click", "1")


# What the game's screens look like, by a few telling pixels.
def near(colour, want, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, want))


def salmon_in(shot, area):
    left, top, right, bottom = area
    return sum(1 for y in range(top, bottom, 2) for x in range(left, right, 2)
               if near(shot.pixel(x, y), SALMON, 12)) > 20


def menu_start_highlighted(shot):
    return salmon_in(shot, MENU_START) and not salmon_in(shot, MENU_EXIT)


def menu_exit_highlighted(shot):
    return salmon_in(shot, MENU_EXIT) and not salmon_in(shot, MENU_START)


def is_earth(colour):
    return near(colour, (0xB8, 0xA1, 0x7F), 14)


def is_panel_heading(colour):
    return near(colour, (0xF3, 0x94, 0xB9), 10)


def panel_shown(shot):
    left, top, right, bottom = PANEL_HEADING
    return any(is_panel_heading(shot.pixel(x, y)) for y in range(top, bottom)
               for x in range(left, right))


def earth_in_field(shot):
    """The field of a test level shows (the probe cell is earth on all of them)."""
    return is_earth(shot.pixel(*cell_pixel(*FIELD_PROBE)))


def play_screen(shot):
    return panel_shown(shot) and earth_in_field(shot)


# The boxes the game draws over its frame: a caption bar in the middle of the frame,
# buttons with a light face; the error box has a red mark.
def box_shown(shot):
    left, top, right, bottom = BOX_CAPTION
    return sum(1 for x in range(left, right, 4) for y in range(top, bottom, 2)
               if near(shot.pixel(x, y), (0x2B, 0x4F, 0x81), 6)) > 60


def error_mark_shown(shot):
    left, top, right, bottom = ERROR_MARK
    return sum(1 for x in range(left, right, 2) for y in range(top, bottom, 2)
               if near(shot.pixel(x, y), (0xD8, 0x3B, 0x3B), 6)) > 40


def buttons(shot):
    """Centres of the box's buttons on the frame, left to right: runs of their face
    colour a little below the top of the highest one, above their labels."""
    left, top, right, bottom = BOX_BUTTONS

    def runs(y):
        found, x = [], left
        while x < right:
            if near(shot.pixel(x, y), (0xE1, 0xE1, 0xE1), 2):
                start = x
                while x < right and near(shot.pixel(x, y), (0xE1, 0xE1, 0xE1), 2):
                    x += 1
                if x - start >= 40:
                    found.append(((start + x) // 2, y + 10))
            x += 1
        return found
    for y in range(top, bottom):
        if runs(y):
            return runs(y + 3)
    return []


class GameTestCase(unittest.TestCase):
    """Each test: its own desktop (see Desktop) with its own working folder, home and
    levels. A class may ask for another screen size and for a window manager."""

    binary = os.environ.get("KREL_BIN", "")
    audio_driver = "dummy"
    screen = (WIDTH, HEIGHT)
    window_manager = False
    with_weston = False

    def setUp(self):
        self.assertTrue(os.path.exists(self.binary), f"no game at {self.binary!r}")
        self.out_dir = os.environ.get("KREL_E2E_OUT") or tempfile.mkdtemp(prefix="krel-e2e-")
        os.makedirs(self.out_dir, exist_ok=True)
        self.desktop = Desktop(self.screen, self.window_manager, self.with_weston,
                               logs=self.out_dir, name=self.id())
        self.addCleanup(self.desktop.close)
        self.display = self.desktop.display
        self.work, self.home = self.desktop.work, self.desktop.home
        self.env = None

    # The game and the window that gets the keys live in the desktop, which watches the
    # game while it waits; a test may start or drop a game of its own.
    @property
    def game(self):
        return self.desktop.program

    @game.setter
    def game(self, program):
        self.desktop.program = program

    @property
    def window(self):
        return self.desktop.window

    @window.setter
    def window(self, window):
        self.desktop.window = window

    def write_level(self, n, grid):
        write_level(self.work, n, grid)

    def start_game(self, extra_env=None, command=None, cwd=None, window_size=None):
        self.env = {**self.desktop.environment(self.audio_driver), **(extra_env or {})}
        self.desktop.start(command or [self.binary], self.env, cwd or self.work)
        self.desktop.focus_game(window_size)

    def xdo(self, *args):
        return self.desktop.xdo(*args)

    def windows(self):
        """Windows named Krel anywhere in the tree, as (id, width, height)."""
        return self.desktop.windows()

    def wait_for(self, probe, what, timeout=20.0):
        return self.desktop.wait_for(probe, what, timeout, program_may_end=what == GAME_EXIT)

    def screenshot(self):
        return self.desktop.screenshot()

    def wait_pixel(self, x, y, test, what, timeout=20.0):
        return self.wait_for(lambda: test(self.screenshot().pixel(x, y)), what, timeout)

    def hold_until(self, key, probe, what, timeout=20.0):
        """Holds a key until the probe sees what it does: the game reads the keys' states
        once a tick, and on a busy machine a tick may come late for a short press."""
        self.xdo("windowfocus", "--sync", self.window)
        self.xdo("keydown", key)
        try:
            return self.wait_for(probe, what, timeout)
        finally:
            self.xdo("keyup", key)

    def press(self, key):
        self.desktop.press(key)

    def click(self, x, y):
        self.desktop.click(x, y)

    box_shown = staticmethod(box_shown)
    error_mark_shown = staticmethod(error_mark_shown)
    buttons = staticmethod(buttons)

    def wait_box(self, what="the box"):
        self.wait_for(lambda: self.box_shown(self.screenshot()), what)

    def wait_no_box(self):
        self.wait_for(lambda: not self.box_shown(self.screenshot()), "the box to close")

    def wait_exit(self, timeout=20.0):
        self.wait_for(lambda: self.game.poll() is not None, GAME_EXIT, timeout)
        return self.game.returncode

    menu_start_highlighted = staticmethod(menu_start_highlighted)
    menu_exit_highlighted = staticmethod(menu_exit_highlighted)
    is_earth = staticmethod(is_earth)
    is_panel_heading = staticmethod(is_panel_heading)
    play_screen = staticmethod(play_screen)


class WaylandTestCase(GameTestCase):
    """The game as a Wayland client of weston, which runs as a window inside the test's
    Xvfb; the game is started with no DISPLAY at all, so that SDL can only reach weston.
    GameTestCase.start_game still starts it as an X11 client of the same server."""

    with_weston = True

    def setUp(self):
        super().setUp()
        self.runtime, self.socket = self.desktop.runtime, WESTON_SOCKET
        self.weston, self.weston_log = self.desktop.weston, self.desktop.weston_log

    def start_game(self, extra_env=None, command=None, cwd=None, window_size=None):
        self.env = {**self.desktop.environment(self.audio_driver, wayland=True),
                    **(extra_env or {})}
        self.desktop.start(command or [self.binary], self.env, cwd or self.work)
        self.desktop.focus_weston()
