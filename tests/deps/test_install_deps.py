"""What each make command asks apt for: a player's `make build` and `make run` get the
compiler, the libraries and the font, never the tools of the tests, the benchmark or the
packaging."""

import os
import re
import subprocess
import unittest

SOURCE_DIR = os.environ["KREL_SOURCE_DIR"]
SCRIPT = os.path.join(SOURCE_DIR, "scripts", "install-deps.sh")

# Tools that only the tests, the benchmark or the packaging use.
NOT_FOR_PLAYERS = {"xvfb", "xdotool", "x11-utils", "x11-apps", "imagemagick", "openbox",
                   "weston", "python3", "clang-tidy", "googletest", "libgtest-dev", "dpkg-dev",
                   "file", "appstream", "desktop-file-utils", "groff-base", "lintian"}


def listed(*groups):
    run = subprocess.run(["bash", SCRIPT, "--list", *groups], capture_output=True, text=True,
                         check=True)
    return run.stdout.split()


def groups_asked_by(target):
    """The groups that `make TARGET` hands to the install script, read from what make
    would run."""
    run = subprocess.run(["make", "-n", "-C", SOURCE_DIR, target], capture_output=True,
                         text=True, check=True)
    return [m.group(1).split() for m in re.finditer(r"install-deps\.sh([^\n;&|]*)", run.stdout)]


class InstallGroups(unittest.TestCase):
    def test_build_and_run_ask_only_for_building_and_playing(self):
        for target in ("build", "run"):
            asked = groups_asked_by(target)
            self.assertTrue(asked, target)
            for groups in asked:
                self.assertEqual(groups, ["build"], target)
        self.assertEqual(NOT_FOR_PLAYERS & set(listed("build")), set())
        # What the build itself runs: the window's icon is drawn from its SVG.
        self.assertLessEqual({"libsdl2-dev", "librsvg2-bin", "libpng-dev"}, set(listed("build")))

    def test_each_other_command_adds_its_tools(self):
        for target, tools in [("test", {"xvfb", "weston", "googletest", "clang-tidy",
                                        # the page's and the tests' linters
                                        "nodejs", "pyflakes3"}),
                              ("bench", {"xvfb", "weston", "python3"}),
                              ("package", {"dpkg-dev", "appstream", "lintian"}),
                              # the three artifacts: cpack's tools, the cross compiler,
                              # emscripten
                              ("release", {"dpkg-dev", "g++-mingw-w64-x86-64-posix",
                                           "emscripten", "zopfli"}),
                              # icoutils packs the exe's icon
                              ("windows", {"g++-mingw-w64-x86-64-posix", "icoutils", "wine"}),
                              # zopfli packs the page's gzip copies
                              ("web", {"emscripten", "chromium", "fonttools", "zopfli",
                                       "firefox-esr", "webkit2gtk-driver"})]:
            with self.subTest(target):
                (groups,) = groups_asked_by(target)
                packages = set(listed(*groups))
                self.assertLessEqual(tools | set(listed("build")), packages)

    def test_check_asks_for_no_window_server_wine_or_cross_compiler(self):
        (groups,) = groups_asked_by("check")
        packages = set(listed(*groups))
        self.assertLessEqual({"googletest", "libgtest-dev"} | set(listed("build")), packages)
        for heavy in ("wine", "wine64", "g++-mingw-w64-x86-64-posix", "weston", "xvfb",
                      "openbox", "clang-tidy"):
            self.assertNotIn(heavy, packages)

    def test_an_unknown_group_is_refused(self):
        run = subprocess.run(["bash", SCRIPT, "--list", "games"], capture_output=True,
                             text=True)
        self.assertEqual(run.returncode, 2)
        self.assertIn("unknown group", run.stderr)


if __name__ == "__main__":
    unittest.main()
