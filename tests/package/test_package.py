"""The Debian package as a user's machine gets it: what dpkg would unpack, and whether
the desktop, software centre and manual files in it are accepted by their tools.

The package comes from KREL_DEB when that names one (for example what `make package`
made); otherwise it is built here, in a Release tree of its own under
KREL_PACKAGE_BUILD_DIR, because the tree the tests run in is sanitized and a
sanitized game must never ship. That tree is kept, so later runs only rebuild what
changed.
"""

import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

SOURCE_DIR = os.environ["KREL_SOURCE_DIR"]
VERSION = os.environ["KREL_VERSION"]


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def build_package():
    build_dir = os.environ["KREL_PACKAGE_BUILD_DIR"]
    cmake = os.environ.get("KREL_CMAKE", "cmake")
    cpack = os.environ.get("KREL_CPACK", "cpack")
    jobs = str(os.cpu_count() or 1)
    steps = [
        [cmake, "-S", SOURCE_DIR, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
         "-DKREL_SANITIZE=OFF", "-DKREL_TESTS=OFF", "-DKREL_BENCH=OFF",
         *([f"-DCMAKE_CXX_COMPILER={os.environ['KREL_CXX']}"] if "KREL_CXX" in os.environ else [])],
        [cmake, "--build", build_dir, "-j", jobs],
    ]
    for step in steps:
        done = run(step)
        if done.returncode != 0:
            raise AssertionError(f"{' '.join(step)} failed:\n{done.stdout}\n{done.stderr}")
    # A package left from an older version must not be picked up instead.
    for name in os.listdir(build_dir):
        if name.endswith(".deb"):
            os.remove(os.path.join(build_dir, name))
    # cpack writes its own files' modes into the .deb's headers.
    done = run([cpack], cwd=build_dir, umask=0o022)
    if done.returncode != 0:
        raise AssertionError(f"cpack failed:\n{done.stdout}\n{done.stderr}")
    debs = [name for name in os.listdir(build_dir) if name.endswith(".deb")]
    if len(debs) != 1:
        raise AssertionError(f"expected one package in {build_dir}, found {debs}")
    return os.path.join(build_dir, debs[0])


def game_env():
    """No display at all: options that only print must not need one, and a game that
    wrongly starts fails at once instead of opening a window."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env["HOME"] = "/nonexistent"
    return env


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.deb = os.environ.get("KREL_DEB") or build_package()
        cls.root = tempfile.mkdtemp(prefix="krel-deb-")
        done = run(["dpkg-deb", "-x", cls.deb, cls.root])
        if done.returncode != 0:
            shutil.rmtree(cls.root, True)
            raise AssertionError(f"dpkg -x failed: {done.stderr}")
        cls.usr = os.path.join(cls.root, "usr")
        cls.listing = run(["dpkg-deb", "-c", cls.deb], check=True).stdout.splitlines()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, True)

    def field(self, name):
        return run(["dpkg-deb", "-f", self.deb, name], check=True).stdout.strip()

    def path(self, *parts):
        return os.path.join(self.usr, *parts)

    def desktop_entries(self):
        folder = self.path("share", "applications")
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else []

    def run_game(self, *args, launcher=False):
        program = self.path("games", "krel") if launcher else self.path("lib", "games", "krel", "krel")
        return run([program, *args], env=game_env(), cwd="/", timeout=60)

    def run_levels(self, *args, cwd="/"):
        return run([self.path("games", "krel-levels"), *args], env=game_env(), cwd=cwd, timeout=60)

    def test_control_fields(self):
        arch = run(["dpkg", "--print-architecture"], check=True).stdout.strip()
        self.assertEqual(self.field("Package"), "krel")
        self.assertEqual(self.field("Version"), VERSION)
        self.assertEqual(self.field("Architecture"), arch)
        self.assertEqual(self.field("Section"), "games")
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^<>@\s]+@[^<>@\s]+>$")
        summary, _, long_text = self.field("Description").partition("\n")
        self.assertTrue(summary.strip(), "a one-line summary")
        self.assertTrue(long_text.strip(), "a longer description")
        self.assertTrue(all(len(line) <= 80 for line in long_text.splitlines()),
                        "description lines wrapped for a terminal")

    def test_depends_names_the_libraries_and_the_font(self):
        depends = [d.strip().split(" ")[0] for d in self.field("Depends").split(",")]
        for needed in ["libsdl2-2.0-0", "libsdl2-mixer-2.0-0", "libsdl2-ttf-2.0-0",
                       "libfontconfig1", "libc6", "fonts-dejavu-core"]:
            self.assertIn(needed, depends)
        # Sanitizer run-times in the list mean a test build was packaged.
        self.assertFalse([d for d in depends if "asan" in d or "ubsan" in d], depends)

    def test_programs_are_optimised_unsanitized_builds(self):
        for program, library in ((("lib", "games", "krel", "krel"), "libSDL2-2.0.so.0"),
                                 (("games", "krel-levels"), "libstdc++.so.6")):
            with self.subTest(program[-1]):
                dynamic = run(["readelf", "-d", self.path(*program)], check=True).stdout
                needed = re.findall(r"\(NEEDED\).*\[(.*)\]", dynamic)
                self.assertIn(library, needed)
                self.assertFalse([n for n in needed if re.match(r"lib(a|ub)san", n)], needed)
                sections = run(["readelf", "-S", self.path(*program)], check=True).stdout
                self.assertNotIn(".debug_info", sections, "shipped stripped")

    def test_files_in_their_places_under_usr(self):
        for parts in [("games", "krel"), ("games", "krel-levels"), ("lib", "games", "krel", "krel"),
                      ("share", "icons", "hicolor", "scalable", "apps", "krel.svg"),
                      ("share", "man", "man6", "krel.6.gz"),
                      ("share", "man", "man6", "krel-levels.6.gz")]:
            self.assertTrue(os.path.isfile(self.path(*parts)), "/".join(parts))
        self.assertEqual(len(self.desktop_entries()), 1, self.desktop_entries())
        self.assertEqual(len(os.listdir(self.path("share", "metainfo"))), 1)
        # Every picture and sound the build makes, every level it compiles.
        self.assertEqual(sorted(os.listdir(self.path("share", "games", "krel", "assets"))),
                         sorted(os.listdir(os.environ["KREL_ASSET_DIR"])))
        # The game finds them beside itself, through a link that stays inside the package.
        self.assertEqual(os.readlink(self.path("lib", "games", "krel", "assets")),
                         "../../../share/games/krel/assets")
        self.assertEqual(sorted(os.listdir(self.path("share", "games", "krel", "levels"))),
                         sorted(f"{n}.lev" for n in range(1, 12)))
        self.assertEqual(os.listdir(self.root), ["usr"], "nothing outside /usr")

    def test_owned_by_root_and_only_the_programs_executable(self):
        programs = {"./usr/games/krel", "./usr/games/krel-levels", "./usr/lib/games/krel/krel"}
        for line in self.listing:
            mode, owner, _size, _date, _time, name = line.split(None, 5)
            self.assertEqual(owner, "root/root", line)
            if mode.startswith("l"):
                self.assertEqual(mode, "lrwxrwxrwx", line)
            elif mode.startswith("d"):
                self.assertEqual(mode, "drwxr-xr-x", line)
            elif name in programs:
                self.assertEqual(mode, "-rwxr-xr-x", line)
            else:
                self.assertEqual(mode, "-rw-r--r--", line)

    def test_lintian_finds_no_error_or_warning(self):
        # Overrides, each with its reason, ship in the package (none are needed now).
        done = run(["lintian", "--info", "--pedantic", "--tag-display-limit", "0", self.deb])
        print(f"\nlintian on {os.path.basename(self.deb)}:\n{done.stdout}", end="")
        self.assertNotEqual(done.returncode, 2, f"lintian itself failed: {done.stderr}")
        self.assertEqual(re.findall(r"(?m)^[EW]: .*", done.stdout), [])
        self.assertEqual(done.returncode, 0, done.stderr)
        # The programs as Debian hardens and strips them.
        self.assertEqual(re.findall(r"(?m)^I: .*(?:hardening-|unneeded-section).*", done.stdout), [])

    def test_copyright_file_carries_the_licence_of_the_source(self):
        with open(self.path("share", "doc", "krel", "copyright"), encoding="utf-8") as f:
            paragraphs = [p for p in f.read().split("\n\n") if p.strip()]
        self.assertTrue(paragraphs[0].startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        files = [p for p in paragraphs if p.startswith("Files: *\n")]
        self.assertEqual(len(files), 1)
        self.assertIn("\nLicense: Expat\n", files[0])
        # The text under "License: Expat" is LICENSE's, word for word.
        [expat] = [p for p in paragraphs if p.startswith("License: Expat\n")]
        # (" ." stands for an empty line.)
        text = " ".join(line for line in expat.splitlines()[1:] if line != " .").split()
        with open(os.path.join(SOURCE_DIR, "LICENSE"), encoding="utf-8") as f:
            licence = f.read()
        self.assertIn(" ".join(text), " ".join(licence.split()))
        self.assertIn("Krel developers", licence)

    def test_changelog_is_a_debian_changelog_that_starts_with_this_version(self):
        with gzip.open(self.path("share", "doc", "krel", "changelog.gz"), "rb") as f:
            changelog = f.read()
        done = subprocess.run(["dpkg-parsechangelog", "-l", "-", "-S", "Version"],
                              input=changelog, capture_output=True)
        self.assertEqual(done.stderr, b"")
        self.assertEqual(done.stdout.decode().strip(), VERSION, "CHANGELOG.md lacks this release")

    def test_metainfo_validates_and_matches_the_package(self):
        [name] = os.listdir(self.path("share", "metainfo"))
        metainfo = self.path("share", "metainfo", name)
        done = run(["appstreamcli", "validate", "--no-net", metainfo])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertNotRegex(done.stdout, r"(?m)^[EWI]:", "no errors, warnings or hints")

        component = ET.parse(metainfo).getroot()
        cid = component.findtext("id")
        self.assertEqual(name, f"{cid}.metainfo.xml")
        # Software centres find the desktop entry by the launchable's name.
        self.assertEqual(component.findtext("launchable[@type='desktop-id']"), f"{cid}.desktop")
        self.assertEqual(self.desktop_entries(), [f"{cid}.desktop"])
        self.assertEqual(component.find("releases/release").get("version"), VERSION,
                         "the newest release entry is this version")
        shots = component.findall("screenshots/screenshot")
        self.assertEqual(len(shots), 2)
        for shot in shots:
            self.assertTrue(shot.findtext("caption", "").strip())
            url = shot.findtext("image")
            self.assertTrue(url.startswith("https://"), url)
            local = re.sub(r"^https://[^/]+/[^/]+/", "", url)
            self.assertTrue(os.path.isfile(os.path.join(SOURCE_DIR, local)),
                            f"{url} is {local} in the source tree")

    def test_desktop_entry_validates_and_points_at_installed_files(self):
        [name] = self.desktop_entries()
        entry = self.path("share", "applications", name)
        done = run(["desktop-file-validate", entry])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(done.stdout + done.stderr, "", "no warnings or hints")
        with open(entry, encoding="utf-8") as f:
            keys = dict(line.rstrip("\n").split("=", 1) for line in f
                        if "=" in line and not line.startswith("#"))
        # Debian's PATH holds /usr/games for every user.
        self.assertTrue(os.path.isfile(self.path("games", keys["Exec"].split()[0])), keys["Exec"])
        icons = [os.path.join(base, f) for base, _, files in
                 os.walk(self.path("share", "icons", "hicolor")) for f in files
                 if os.path.splitext(f)[0] == keys["Icon"]]
        self.assertTrue(icons, f"icon {keys['Icon']} installed")
        self.assertIn("Game", keys["Categories"].split(";"))

    def manual_page(self, name="krel"):
        with gzip.open(self.path("share", "man", "man6", f"{name}.6.gz"), "rt",
                       encoding="utf-8") as f:
            return f.read()

    def test_manual_pages_format_cleanly_for_this_version(self):
        for name in ("krel", "krel-levels"):
            with self.subTest(name):
                page = self.manual_page(name)
                self.assertRegex(page, r'(?m)^\.TH ' + name.upper() + r' 6 \S+ "Krel ' +
                                 re.escape(VERSION) + '"')
                done = run(["groff", "-man", "-Kutf8", "-Tutf8", "-ww", "-z"], input=page)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stderr, "", "groff warnings")

    def test_manual_pages_document_every_option_the_programs_tell_of(self):
        for name, shown in (("krel", self.run_game("--help")),
                            ("krel-levels", self.run_levels("--help"))):
            with self.subTest(name):
                self.assertEqual(shown.returncode, 0, shown.stderr)
                options = set(re.findall(r"--[a-z][a-z-]*", shown.stdout))
                self.assertTrue(options, shown.stdout)
                documented = self.manual_page(name).replace("\\-", "-")
                for option in options:
                    self.assertIn(option, documented)

    def test_installed_game_reports_its_version_and_rejects_unknown_options(self):
        for launcher in (False, True):
            with self.subTest(launcher=launcher):
                done = self.run_game("--version", launcher=launcher)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stdout, f"krel {VERSION}\n")
                done = self.run_game("--no-such-option", launcher=launcher)
                self.assertEqual(done.returncode, 2, done.stdout + done.stderr)

    def test_launcher_plays_a_folder_of_own_levels_where_it_is_started(self):
        # The installed launcher beside a stand-in game that says where it was started.
        tree = tempfile.mkdtemp(prefix="krel-launcher-")
        self.addCleanup(shutil.rmtree, tree, True)
        levels = os.path.join(tree, "share", "games", "krel", "levels")
        game = os.path.join(tree, "lib", "games", "krel", "krel")
        os.makedirs(levels)
        os.makedirs(os.path.dirname(game))
        os.makedirs(os.path.join(tree, "games"))
        launcher = os.path.join(tree, "games", "krel")
        shutil.copy(self.path("games", "krel"), launcher)
        with open(game, "w", encoding="utf-8") as f:
            f.write('#!/bin/sh\npwd\necho "$@"\n')
        os.chmod(game, 0o755)
        for files, plays_there in (([], False), (["3.lev"], True), (["10.lev"], True),
                                   (["11.lev", "3.txt"], False)):
            with self.subTest(files=files):
                folder = tempfile.mkdtemp(dir=tree)
                for name in files:
                    open(os.path.join(folder, name), "wb").close()
                done = run([launcher, "--first-level", "3", "a b"], cwd=folder, timeout=60)
                self.assertEqual(done.returncode, 0, done.stderr)
                where = os.path.realpath(folder if plays_there else levels)
                self.assertEqual(done.stdout, f"{where}\n--first-level 3 a b\n")

    def test_installed_level_compiler_makes_the_shipped_levels_and_refuses_a_broken_one(self):
        work = tempfile.mkdtemp(prefix="krel-own-levels-")
        self.addCleanup(shutil.rmtree, work, True)
        # Every shipped source, compiled by the installed program in a folder of the
        # player's, gives the bytes the build installed.
        for n in range(1, 12):
            with self.subTest(level=n):
                source = os.path.join(SOURCE_DIR, "levels", f"{n:02}.txt")
                done = self.run_levels("--level", str(n), "--out", f"{n}.lev", source, cwd=work)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stderr, "")
                with open(os.path.join(work, f"{n}.lev"), "rb") as mine, \
                        open(self.path("share", "games", "krel", "levels", f"{n}.lev"), "rb") as shipped:
                    self.assertEqual(mine.read(), shipped.read())

        # The exit's cell turned to earth: the level is refused and its file left alone.
        with open(os.path.join(SOURCE_DIR, "levels", "02.txt"), encoding="utf-8") as f:
            broken = f.read().replace("E", ".")
        with open(os.path.join(work, "broken.txt"), "w", encoding="utf-8") as f:
            f.write(broken)
        with open(os.path.join(work, "2.lev"), "rb") as f:
            before = f.read()
        done = self.run_levels("--level", "2", "--out", "2.lev", "broken.txt", cwd=work)
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        self.assertIn("broken.txt: error: level 2: the level has no exit; it needs exactly one "
                      "[exit-count]", done.stderr)
        self.assertIn("broken.txt: level 2 not compiled: 1 problem", done.stderr)
        with open(os.path.join(work, "2.lev"), "rb") as f:
            self.assertEqual(f.read(), before)

        done = self.run_levels("--out", "2.lev", "broken.txt", cwd=work)
        self.assertEqual(done.returncode, 2, done.stdout + done.stderr)
        self.assertIn("usage: krel-levels --level N", done.stderr)


if __name__ == "__main__":
    unittest.main()
