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

import itertools
import os
import statistics
import sys
import tempfile
import time

# The real-window tests' harness: the same desktops, screenshots and looks of the screens.
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from krelwin import (HEIGHT, WATER, WIDTH, Desktop, HarnessFailure, cell_pixel,  # noqa: E402
                     earth_in_field, earth_level, head_of, is_earth, menu_start_highlighted,
                     panel_shown, play_screen, tail_of, write_level)

STARTS = 5  # runs for each start-up figure; the median is shown
CPU_RUNS = 3  # runs for each CPU and memory figure: a few per cent vary by a third run to run
PAUSES = 3  # runs for the pause figures
SETTLE = 1.5  # seconds after a screen shows before its CPU window opens
WINDOW = 10.0  # seconds of each CPU window
POLL = 0.005  # seconds between screenshots while timing
SHARP = 0.020  # the longest gap before a screenshot that times a change
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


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


class Server(Desktop):
    """A desktop of the frame's size for one measure and one program: under X11, or with
    `wayland` the program as a client of weston, keys going to weston's window."""

    def __init__(self, wayland=False):
        super().__init__(weston=wayland, logs=tempfile.gettempdir(), name="krel-bench")
        self.wayland = wayland

    def launch(self, command):
        """Starts the program; returns the moment just before it was started."""
        env = self.environment(wayland=self.wayland)
        t0 = time.monotonic()
        self.start(command, env)
        return t0

    @property
    def pid(self):
        return self.program.pid

    def wait(self, probe, what, timeout=30.0):
        return self.wait_for(probe, what, timeout, poll=POLL)

    def focus(self):
        if self.wayland:
            self.focus_weston()
        else:
            self.focus_game()

    def cpu_share(self, seconds, meanwhile=None):
        """Percent of one core over a window; `meanwhile` runs in it, once per poll."""
        c0, t0 = cpu_seconds(self.pid), time.monotonic()
        while time.monotonic() < t0 + seconds:
            if meanwhile:
                meanwhile()
            time.sleep(min(0.05, max(0.0, t0 + seconds - time.monotonic())))
        c1, t1 = cpu_seconds(self.pid), time.monotonic()
        return (c1 - c0) / (t1 - t0) * 100


def all_black(shot):
    return all(shot.pixel(x, y) == (0, 0, 0) for x in (0, WIDTH // 2, WIDTH - 1)
               for y in (0, HEIGHT // 2, HEIGHT - 1))


def pause_screen_shown(shot):
    """Background and panel, no field."""
    return panel_shown(shot) and not earth_in_field(shot)


# --- the bare program ---------------------------------------------------------------

def bare_start(bare, args):
    with Server() as s:
        t0 = s.launch([bare, *args])
        s.wait(lambda: all_black(s.screenshot()), "the first black frame")
        return time.monotonic() - t0


def bare_presenting(bare, args):
    """CPU share while presenting and the peak memory after it."""
    with Server() as s:
        s.launch([bare, *args])
        s.wait(lambda: all_black(s.screenshot()), "the first black frame")
        time.sleep(SETTLE)
        cpu = s.cpu_share(WINDOW)
        return cpu, peak_rss_mib(s.pid)


# --- the game -----------------------------------------------------------------------

def krel_start(krel, wayland=False):
    with Server(wayland) as s:
        write_level(s.work, 1, earth_level())
        t0 = s.launch([krel])
        s.wait(lambda: menu_start_highlighted(s.screenshot()), "the menu", 60)
        return time.monotonic() - t0


def krel_menu(krel, wayland=False):
    with Server(wayland) as s:
        write_level(s.work, 1, earth_level())
        s.launch([krel])
        s.wait(lambda: menu_start_highlighted(s.screenshot()), "the menu", 60)
        time.sleep(SETTLE)
        return s.cpu_share(WINDOW)


def into_play(s, krel):
    """Starts the game in the server and a new game from its menu."""
    s.launch([krel])
    s.focus()
    s.wait(lambda: menu_start_highlighted(s.screenshot()), "the menu", 60)
    s.hold("Return")
    s.wait(lambda: play_screen(s.screenshot()), "the play screen")


def krel_playing(krel, wayland=False):
    """CPU share while the snake goes round a square on earth, and the peak memory after."""
    tail = cell_pixel(*tail_of(1))  # left for good unless the snake dies
    with Server(wayland) as s:
        write_level(s.work, 1, earth_level())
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
                shot = s.screenshot()
                if not play_screen(shot) or not is_earth(shot.pixel(*tail)):
                    raise HarnessFailure("the snake died while it was steered: the figures "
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
        write_level(s.work, 1, water_ahead_level())
        into_play(s, krel)
        seen = {}  # what was seen first: (when, time since the screenshot before)
        samples = []  # (time, CPU seconds) at each screenshot
        end = time.monotonic() + 30
        while "again" not in seen:
            if time.monotonic() > end or s.program.poll() is not None:
                raise HarnessFailure(f"the pause did not run its course; seen: {sorted(seen)}")
            shot = s.screenshot()
            now = time.monotonic()
            since = now - samples[-1][0] if samples else float("inf")
            samples.append((now, cpu_seconds_fine(s.pid)))
            left_start = not is_earth(shot.pixel(*cell_pixel(hx, hy - 1)))
            if "step 1" not in seen and left_start:
                seen["step 1"] = (now, since)
            if "step 2" not in seen and not is_earth(shot.pixel(*cell_pixel(hx, hy - 2))):
                seen["step 2"] = (now, since)
            if "step 2" in seen and "pause screen" not in seen and pause_screen_shown(shot):
                seen["pause screen"] = (now, since)
            # Back on its start cells: the level begins again.
            if "step 2" in seen and play_screen(shot) and not left_start:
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
        wl_start = statistics.median(krel_start(krel, wayland=True) for _ in range(STARTS)) * 1e3
        wl_play_cpu, wl_rss = medians(lambda: krel_playing(krel, wayland=True))
        wl_menu_cpu = statistics.median(krel_menu(krel, wayland=True) for _ in range(CPU_RUNS))
    except HarnessFailure as e:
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
