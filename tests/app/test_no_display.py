"""The built game started where there is no display at all: SDL would fall back to a
driver that draws off screen, and a game nobody can see would run until killed."""

import os
import subprocess
import time
import unittest

GAME = os.environ.get("KREL_BIN", "")
# The game ends in about 0.05 s; the bound leaves room for a loaded machine.
BOUND = 2.0


def environment(video_driver):
    """No X server, no Wayland compositor; SDL_VIDEODRIVER as given (None: unset)."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env.update(SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0")
    if video_driver is not None:
        env["SDL_VIDEODRIVER"] = video_driver
    return env


class NoDisplay(unittest.TestCase):
    def setUp(self):
        self.assertTrue(os.path.exists(GAME), f"no game at {GAME!r}")

    def test_the_game_says_so_and_ends_with_one(self):
        # An empty SDL_VIDEODRIVER names no driver: SDL tries them all, as when unset.
        for driver in (None, ""):
            with self.subTest(SDL_VIDEODRIVER=driver):
                began = time.monotonic()
                run = subprocess.run([GAME], env=environment(driver), capture_output=True,
                                     text=True, timeout=30, cwd=os.path.dirname(GAME))
                seconds = time.monotonic() - began
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertLess(seconds, BOUND)
                self.assertIn("Found no display", run.stderr)
                self.assertIn("DISPLAY", run.stderr.replace("WAYLAND_DISPLAY", ""))
                self.assertIn("WAYLAND_DISPLAY", run.stderr)

    def test_a_driver_that_shows_nothing_is_taken_when_asked_for(self):
        # Named alone, in a list, in capitals: the game plays on, off screen. A refusal
        # would come within the bound.
        drivers = ("offscreen", "x11,offscreen", "OFFSCREEN")
        games = [subprocess.Popen([GAME], env=environment(d), stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, text=True, cwd=os.path.dirname(GAME))
                 for d in drivers]
        deadline = time.monotonic() + BOUND
        for driver, game in zip(drivers, games):
            with self.subTest(SDL_VIDEODRIVER=driver):
                try:
                    game.wait(timeout=max(0.0, deadline - time.monotonic()))
                except subprocess.TimeoutExpired:
                    pass
                ended = game.poll()
                game.kill()
                _, err = game.communicate()
                self.assertIsNone(ended, f"the game ended: {err}")


if __name__ == "__main__":
    unittest.main()
