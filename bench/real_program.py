"""The real program under Xvfb, each figure beside the same figure for a bare SDL program
(bench/bare_sdl, the floor) and as a ratio to it: start to the first frame, CPU while
playing and in the menu, peak memory, and the pause after a death; then the game's
start, CPU and memory as a Wayland client of weston (run as a window in the same kind of
X server, with its pixman renderer), beside the same figures under X11.

Usage: python3 bench/real_program.py path/to/krel [path/to/bare_sdl]
(bare_sdl defaults to bench/bare_sdl in krel's build tree)

Every measure gets its own X server and a fresh program. The server's root window is
white, so a program's first black frame shows in a screenshot: a mapped window that
has not been drawn yet leaves the white root in view. Screenshots are read straight
from the server through Xlib, a couple of milliseconds each, so polling can catch a
screen that is up for a few tens of milliseconds.
"""

import ctypes
import itertools
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from krelwin import (HEIGHT, WATER, WIDTH, GameTestCase, cell_pixel, earth_level,  # noqa: E402
                     head_of, level_bytes)

# What the game's screens look like, as the real-window tests read them.
LOOKS = GameTestCase()

STARTS = 5  # runs for each start-up figure; the median is shown
CPU_RUNS = 3  # runs for each CPU and memory figure: a few per cent vary by a third run to run
PAUSES = 3  # runs for the pause figures
SETTLE = 1.5  # seconds after a screen shows before its CPU window opens
WINDOW = 10.0  # seconds of each CPU window
POLL = 0.005  # seconds between screenshots while timing
SHARP = 0.020  # the longest gap before a screenshot that times a change
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


class BenchFailure(Exception):
    pass


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


X11 = ctypes.CDLL("libX11.so.6")
X11.XOpenDisplay.restype = ctypes.c_void_p
X11.XOpenDisplay.argtypes = [ctypes.c_char_p]
X11.XCloseDisplay.argtypes = [ctypes.c_void_p]
X11.XDefaultRootWindow.restype = ctypes.c_ulong
X11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X11.XGetImage.restype = ctypes.POINTER(XImage)
X11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
X11.XFree.argtypes = [ctypes.c_void_p]
ALL_PLANES, Z_PIXMAP, LSB_FIRST = ctypes.c_ulong(-1).value, 2, 0


class Shot:
    """The screen's pixels, read as krelwin's screenshots are."""

    def __init__(self, data, stride):
        self.data, self.stride = data, stride

    def pixel(self, x, y):
        o = y * self.stride + x * 4
        return self.data[o + 2], self.data[o + 1], self.data[o]

    def save_ppm(self, path):
        with open(path, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (WIDTH, HEIGHT))
            f.write(bytes(c for y in range(HEIGHT) for x in range(WIDTH) for c in self.pixel(x, y)))


def cpu_seconds(pid):
    """utime + stime of the whole process, in clock ticks: fine for windows of seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def cpu_seconds_fine(pid):
    """Time on a CPU summed over the process's threads, in nanoseconds: /proc's stat counts
    in 10 ms ticks, too coarse for a pause that may last 0.15 s."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that has just ended
    return total / 1e9


def peak_rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


class Server:
    """One Xvfb with a white root, its own working folders, and one program in it."""

    def __init__(self):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{WIDTH}x{HEIGHT}x24",
             "-nolisten", "tcp", "-noreset", "-fp", "built-ins", "-wr"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            self.display = ":" + f.readline().strip()
        self.dpy = X11.XOpenDisplay(self.display.encode())
        if not self.dpy:
            raise BenchFailure(f"cannot reach Xvfb at {self.display}")
        self.root = X11.XDefaultRootWindow(self.dpy)
        self.work = tempfile.mkdtemp(prefix="krel-bench-run-")
        self.home = tempfile.mkdtemp(prefix="krel-bench-home-")
        self.program = None
        self.errors = tempfile.TemporaryFile()  # the program's standard error
        self.window = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.program and self.program.poll() is None:
            self.program.send_signal(signal.SIGTERM)
            try:
                self.program.wait(5)
            except subprocess.TimeoutExpired:
                self.program.kill()
                self.program.wait()
        self.errors.close()
        X11.XCloseDisplay(self.dpy)
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.work, ignore_errors=True)
        shutil.rmtree(self.home, ignore_errors=True)

    def write_level(self, n, grid):
        with open(os.path.join(self.work, f"{n}.lev"), "wb") as f:
            f.write(level_bytes(grid))

    def environment(self):
        return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": self.display,
                "HOME": self.home, "SDL_AUDIODRIVER": "dummy"}

    def start(self, command):
        """Starts the program; returns the moment just before it was started."""
        env = self.environment()
        t0 = time.monotonic()
        self.program = subprocess.Popen(command, cwd=self.work, env=env,
                                        stdout=subprocess.DEVNULL, stderr=self.errors)
        return t0

    @property
    def pid(self):
        return self.program.pid

    def shot(self):
        image = X11.XGetImage(self.dpy, self.root, 0, 0, WIDTH, HEIGHT, ALL_PLANES, Z_PIXMAP)
        if not image:
            raise BenchFailure("cannot read the screen")
        im = image.contents
        try:
            if im.bits_per_pixel != 32 or im.byte_order != LSB_FIRST:
                raise BenchFailure(f"unexpected screen format: {im.bits_per_pixel} bpp")
            return Shot(ctypes.string_at(im.data, im.bytes_per_line * im.height),
                        im.bytes_per_line)
        finally:
            X11.XFree(im.data)
            X11.XFree(image)

    def wait_for(self, probe, what, timeout=30.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.program.poll() is not None:
                self.errors.seek(0)
                err = self.errors.read().decode(errors="replace")[-2000:]
                raise BenchFailure(f"the program ended ({self.program.returncode}) while "
                                   f"waiting for {what}: {err}")
            result = probe()
            if result:
                return result
            time.sleep(POLL)
        path = os.path.join(tempfile.gettempdir(), "krel-bench-failure.ppm")
        self.shot().save_ppm(path)
        raise BenchFailure(f"timed out waiting for {what}; screenshot kept at {path}")

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": self.display},
                       capture_output=True, timeout=20)

    def named_window(self, name):
        """The largest top-level window of that name: the game's own, not a message box."""
        out = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True,
                             env={**os.environ, "DISPLAY": self.display}).stdout
        found = [(int(w) * int(h), wid) for wid, w, h in
                 re.findall(r'(0x[0-9a-f]+) "' + re.escape(name) + r'":.*?(\d+)x(\d+)\+', out)]
        return max(found)[1] if found else None

    def focus(self, name):
        self.wait_for(lambda: self.named_window(name), f"the window {name!r}")
        time.sleep(0.5)  # SDL may replace the first window it maps
        self.window = self.wait_for(lambda: self.named_window(name), f"the window {name!r}")
        self.xdo("windowfocus", "--sync", self.window)

    def hold(self, key, seconds=0.2):
        """Holds a key for a few frames: the game reads key states once a frame."""
        self.xdo("windowfocus", "--sync", self.window)
        self.xdo("keydown", key)
        time.sleep(seconds)
        self.xdo("keyup", key)

    def cpu_share(self, seconds, meanwhile=None):
        """Percent of one core over a window; `meanwhile` runs in it, once per poll."""
        c0, t0 = cpu_seconds(self.pid), time.monotonic()
        while time.monotonic() < t0 + seconds:
            if meanwhile:
                meanwhile()
            time.sleep(min(0.05, max(0.0, t0 + seconds - time.monotonic())))
        c1, t1 = cpu_seconds(self.pid), time.monotonic()
        return (c1 - c0) / (t1 - t0) * 100


class WestonServer(Server):
    """weston as a window filling the Xvfb screen, kiosk-shell, pixman; the program is its
    Wayland client with no DISPLAY, and keys go to weston's X window, which hands them on."""

    SOCKET = "krel-bench-wayland"

    def __init__(self):
        super().__init__()
        self.runtime = tempfile.mkdtemp(prefix="krel-bench-xdg-")
        os.chmod(self.runtime, 0o700)
        self.compositor = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", "--shell=kiosk-shell.so",
             f"--socket={self.SOCKET}", f"--width={WIDTH}", f"--height={HEIGHT}",
             "--idle-time=0"],
            env={**os.environ, "DISPLAY": self.display, "XDG_RUNTIME_DIR": self.runtime,
                 "HOME": self.home}, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 30
        while not (os.path.exists(os.path.join(self.runtime, self.SOCKET))
                   and self.named_window("Weston Compositor - screen0")):
            if time.monotonic() > end or self.compositor.poll() is not None:
                self.__exit__()
                raise BenchFailure("weston did not start")
            time.sleep(POLL)

    def __exit__(self, *exc):
        if self.program and self.program.poll() is None:
            self.program.send_signal(signal.SIGTERM)
            try:
                self.program.wait(5)
            except subprocess.TimeoutExpired:
                self.program.kill()
                self.program.wait()
        self.compositor.terminate()
        self.compositor.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)
        super().__exit__(*exc)

    def environment(self):
        env = super().environment()
        del env["DISPLAY"]
        return {**env, "XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": self.SOCKET}

    def focus(self, name):
        self.window = self.named_window("Weston Compositor - screen0")
        self.xdo("windowfocus", "--sync", self.window)


def all_black(shot):
    return all(shot.pixel(x, y) == (0, 0, 0) for x in (0, WIDTH // 2, WIDTH - 1)
               for y in (0, HEIGHT // 2, HEIGHT - 1))


def menu_shown(shot):
    return LOOKS.menu_start_highlighted(shot)


def play_shown(shot):
    return LOOKS.play_screen(shot)


def pause_screen_shown(shot):
    """Background and panel, no field."""
    panel = any(LOOKS.is_panel_heading(shot.pixel(x, y)) for y in range(75, 90)
                for x in range(670, 700))
    return panel and not LOOKS.is_earth(shot.pixel(*cell_pixel(20, 3)))


# --- the bare program ---------------------------------------------------------------

def bare_start(bare, args):
    with Server() as s:
        t0 = s.start([bare, *args])
        s.wait_for(lambda: all_black(s.shot()), "the first black frame")
        return time.monotonic() - t0


def bare_presenting(bare, args):
    """CPU share while presenting and the peak memory after it."""
    with Server() as s:
        s.start([bare, *args])
        s.wait_for(lambda: all_black(s.shot()), "the first black frame")
        time.sleep(SETTLE)
        cpu = s.cpu_share(WINDOW)
        return cpu, peak_rss_mib(s.pid)


# --- the game -----------------------------------------------------------------------

def krel_start(krel, server=Server):
    with server() as s:
        s.write_level(1, earth_level())
        t0 = s.start([krel])
        s.wait_for(lambda: menu_shown(s.shot()), "the menu", 60)
        return time.monotonic() - t0


def krel_menu(krel, server=Server):
    with server() as s:
        s.write_level(1, earth_level())
        s.start([krel])
        s.wait_for(lambda: menu_shown(s.shot()), "the menu", 60)
        time.sleep(SETTLE)
        return s.cpu_share(WINDOW)


def into_play(s, krel):
    """Starts the game in the server and a new game from its menu."""
    s.start([krel])
    s.focus("Krel")
    s.wait_for(lambda: menu_shown(s.shot()), "the menu", 60)
    s.hold("Return")
    s.wait_for(lambda: play_shown(s.shot()), "the play screen")


def krel_playing(krel, server=Server):
    """CPU share while the snake goes round a square on earth, and the peak memory after."""
    hx, hy = head_of(1)
    tail = cell_pixel(hx, hy + 9)  # the start column's bottom: left for good unless it dies
    with server() as s:
        s.write_level(1, earth_level())
        into_play(s, krel)
        shown = time.monotonic()
        # A turn every 2 s (about six steps) keeps it on a square above its start, far
        # from the water and from its own tail.
        turns = itertools.cycle(["Right", "Down", "Left", "Up"])
        next_turn = [shown + 2.0]
        watched = [shown]

        def steer():
            now = time.monotonic()
            if now >= next_turn[0]:
                s.hold(next(turns))
                next_turn[0] += 2.0
            if now >= watched[0]:
                shot = s.shot()
                if not play_shown(shot) or not LOOKS.is_earth(shot.pixel(*tail)):
                    raise BenchFailure("the snake died while it was steered: the figures "
                                       "would not be of play")
                watched[0] = now + 0.25

        time.sleep(SETTLE)
        steer()
        cpu = s.cpu_share(WINDOW, steer)
        return cpu, peak_rss_mib(s.pid)


def water_ahead_level():
    """Two steps of earth above the head, then water: the snake dies on its third step.
    The two steps show when it dies; a death on the first step would leave nothing on
    screen to time it by."""
    g = earth_level()
    x, y = head_of(1)
    g[x - 1][y - 4] = WATER
    return g


def krel_pause(krel):
    """One death on earth: (pause from the death to the level shown again, time the pause
    screen is up, CPU share over the pause) in seconds and percent, and the longest gap
    between a screenshot that saw a change and the one before it."""
    hx, hy = head_of(1)
    with Server() as s:
        s.write_level(1, water_ahead_level())
        into_play(s, krel)
        seen = {}  # what was seen first: (when, time since the screenshot before)
        samples = []  # (time, CPU seconds) at each screenshot
        end = time.monotonic() + 30
        while "again" not in seen:
            if time.monotonic() > end or s.program.poll() is not None:
                raise BenchFailure(f"the pause did not run its course; seen: {sorted(seen)}")
            shot = s.shot()
            now = time.monotonic()
            since = now - samples[-1][0] if samples else float("inf")
            samples.append((now, cpu_seconds_fine(s.pid)))
            left_start = not LOOKS.is_earth(shot.pixel(*cell_pixel(hx, hy - 1)))
            if "step 1" not in seen and left_start:
                seen["step 1"] = (now, since)
            if "step 2" not in seen and not LOOKS.is_earth(shot.pixel(*cell_pixel(hx, hy - 2))):
                seen["step 2"] = (now, since)
            if "step 2" in seen and "pause screen" not in seen and pause_screen_shown(shot):
                seen["pause screen"] = (now, since)
            # Back on its start cells: the level begins again.
            if "step 2" in seen and play_shown(shot) and not left_start:
                seen["again"] = (now, since)
            time.sleep(POLL)
        if "pause screen" not in seen:  # up for less than a gap between screenshots
            seen["pause screen"] = (seen["again"][0], float("inf"))
        (step1, _), (step2, _), (paused, _), (again, _) = (
            seen[k] for k in ("step 1", "step 2", "pause screen", "again"))
        # The deadly step comes one step period after the last one seen.
        death = step2 + (step2 - step1)
        t0, c0 = max((t, c) for t, c in samples if t <= death)
        t1, c1 = samples[-1]
        return (again - death, again - paused, (c1 - c0) / (t1 - t0) * 100,
                max(since for _, since in seen.values()))


def krel_pauses(krel):
    """Medians over PAUSES deaths whose changes were each seen within SHARP of the
    screenshot before (the machine now and then stalls a process for tens of ms), or over
    all tried when none was; and how many were kept and tried."""
    runs = []
    while sum(r[3] <= SHARP for r in runs) < PAUSES and len(runs) < 3 * PAUSES:
        runs.append(krel_pause(krel))
    kept = [r for r in runs if r[3] <= SHARP] or runs
    return [statistics.median(r[i] for r in kept) for i in range(3)] + [
        sum(r[3] <= SHARP for r in runs), len(runs)]


# --- the table ----------------------------------------------------------------------

def ratio(a, b):
    return f"{a / b:7.2f} x" if b > 0 else "       - "


def medians(measure):
    runs = [measure() for _ in range(CPU_RUNS)]
    return [statistics.median(column) for column in zip(*runs)]


def main():
    krel = os.path.abspath(sys.argv[1])
    bare = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else
                           os.path.join(os.path.dirname(krel), "bench", "bare_sdl"))
    for path in (krel, bare):
        if not os.access(path, os.X_OK):
            print(f"no program at {path}")
            return 1
    began = time.monotonic()
    try:
        start = statistics.median(krel_start(krel) for _ in range(STARTS)) * 1e3
        floor_start = statistics.median(bare_start(bare, []) for _ in range(STARTS)) * 1e3
        rend_start = statistics.median(
            bare_start(bare, ["--renderer"]) for _ in range(STARTS)) * 1e3
        play_cpu, rss = medians(lambda: krel_playing(krel))
        menu_cpu = statistics.median(krel_menu(krel) for _ in range(CPU_RUNS))
        floor_cpu, floor_rss = medians(lambda: bare_presenting(bare, []))
        rend_cpu, rend_rss = medians(lambda: bare_presenting(bare, ["--renderer"]))
        pause, pause_screen, pause_cpu, sharp, tried = krel_pauses(krel)
        wl_start = statistics.median(krel_start(krel, WestonServer) for _ in range(STARTS)) * 1e3
        wl_play_cpu, wl_rss = medians(lambda: krel_playing(krel, WestonServer))
        wl_menu_cpu = statistics.median(krel_menu(krel, WestonServer) for _ in range(CPU_RUNS))
    except BenchFailure as e:
        print(f"real program benchmark failed: {e}")
        return 1

    print(f"\nreal program under Xvfb {WIDTH}x{HEIGHT}x24, a fresh server and program for each"
          " measure;")
    print("floor: bench/bare_sdl presenting a black frame at each refresh through SDL's window")
    print("surface (no GL); renderer: bare_sdl --renderer, the same through SDL's software"
          " renderer")
    print()
    print(f"{'measure':<42}{'krel':>8}{'floor':>8}{'krel/floor':>12}"
          f"{'renderer':>10}{'renderer/floor':>16}")
    rows = [
        (f"start to first frame, ms (median of {STARTS})", start, floor_start, rend_start),
        ("CPU while playing, % of a core", play_cpu, floor_cpu, rend_cpu),
        ("CPU in the menu, % of a core", menu_cpu, floor_cpu, rend_cpu),
        ("CPU during a death's pause, % of a core", pause_cpu, floor_cpu, rend_cpu),
        ("peak resident memory, MiB", rss, floor_rss, rend_rss),
    ]
    for name, value, floor, rend in rows:
        print(f"{name:<42}{value:8.1f}{floor:8.1f}   {ratio(value, floor)}"
              f"{rend:10.1f}        {ratio(rend, floor)}")
    print(f"{'pause, death to the level shown again, s':<42}{pause:8.2f}   (no floor: it has no"
          " pause)")
    print(f"{'pause screen on screen, s':<42}{pause_screen:8.2f}")
    print()
    kept = (f"median of {sharp} deaths of {tried}, those with every change seen within"
            if sharp else f"median of all {tried} deaths (none had every change seen within")
    print("how: start = from starting the program to the first screenshot of the menu (krel) or")
    print("       of a black screen (bare_sdl: the server's root is white, so a window shows only")
    print("       once drawn);")
    print(f"     CPU = /proc utime+stime over {WINDOW:.0f} s from {SETTLE} s after the screen"
          f" showed, median of {CPU_RUNS}")
    print("       runs; playing: the snake steered round a square on earth; the floor's one")
    print("       figure stands for all three; memory: VmHWM after the CPU window;")
    print(f"     pause = {kept}")
    print(f"       {SHARP * 1e3:.0f} ms of the screenshot before{')' if not sharp else ''}; the"
          " death taken one step period after")
    print("       the last step seen; its CPU from the threads' run times.")
    print()
    print("the game on weston (a Wayland client, no DISPLAY; weston's pixman renderer in an")
    print("Xvfb of the same size), measured the same way, beside its figures under X11:")
    print()
    print(f"{'measure':<42}{'X11':>8}{'weston':>8}{'weston/X11':>12}")
    for name, x11, wl in [
            (f"start to first frame, ms (median of {STARTS})", start, wl_start),
            ("CPU while playing, % of a core", play_cpu, wl_play_cpu),
            ("CPU in the menu, % of a core", menu_cpu, wl_menu_cpu),
            ("peak resident memory, MiB", rss, wl_rss)]:
        print(f"{name:<42}{x11:8.1f}{wl:8.1f}   {ratio(wl, x11)}")
    print(f"({time.monotonic() - began:.0f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
