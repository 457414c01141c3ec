"""Reproducible releases.

Reproducible: the .deb (KREL_DEB, or the package test's Release tree under
KREL_PACKAGE_BUILD_DIR, rebuilt here if need be) against the same commit built again from
a clone at a path of another length, later, in another time zone and with another umask:
the same bytes. The clone holds HEAD with the tracked files' changes not yet committed
(`git stash create`); new files not yet added to git are not in it.

ShippedZip: the web and Windows zips, whose second builds (the vendored libraries under
emscripten or mingw-w64) would not fit the test run, checked for the causes of
difference instead; a `make release` beside another build of the commit compares their
bytes.
"""

import gzip
import hashlib
import json
import os
import re
import shutil
import struct
import tempfile
import time
import unittest
import zipfile

from test_package import build_package, run

SOURCE_DIR = os.environ["KREL_SOURCE_DIR"]
CMAKE = os.environ.get("KREL_CMAKE", "cmake")
JOBS = str(os.cpu_count() or 1)


def clone(where):
    """A clone of the source at `where` (a folder), checked out at what the tree holds."""
    head = run(["git", "-C", SOURCE_DIR, "stash", "create"], check=True).stdout.strip()
    head = head or run(["git", "-C", SOURCE_DIR, "rev-parse", "HEAD"], check=True).stdout.strip()
    for step in (["git", "clone", "--quiet", "--no-checkout", SOURCE_DIR, where],
                 ["git", "-C", where, "checkout", "--quiet", "--detach", head]):
        done = run(step)
        if done.returncode != 0:
            raise AssertionError(f"{' '.join(step)} failed:\n{done.stderr}")
    return where


def other_builder():
    """What differs on another machine: another clock's zone and another umask."""
    env = dict(os.environ, TZ="Asia/Kamchatka")
    env.pop("SOURCE_DATE_EPOCH", None)
    return env


def build(steps, env):
    """Runs the steps under a umask that leaves files group-writable, as many users'
    is; cpack writes the modes of its own files into the .deb's headers, so it is
    run under 022, as `make package` and `make release` run it."""
    for step in steps:
        umask = 0o022 if os.path.basename(step[0]) == "cpack" else 0o002
        done = run(step, env=env, umask=umask)
        if done.returncode != 0:
            raise AssertionError(f"{' '.join(step)} failed:\n{done.stdout[-4000:]}\n"
                                 f"{done.stderr[-4000:]}")


def digest(data):
    return hashlib.sha256(data).hexdigest()


class Reproducible(unittest.TestCase):
    def setUp(self):
        # A long folder name for the clone, so that a build path that leaks shows up as
        # different sizes too.
        self.work = tempfile.mkdtemp(prefix="krel-repro-")
        self.addCleanup(shutil.rmtree, self.work, True)
        self.source = clone(os.path.join(self.work, "a-folder-name-longer-than-the-tree-s", "krel"))

    def assertSameBytes(self, mine, theirs, members):
        with open(mine, "rb") as a, open(theirs, "rb") as b:
            first, second = a.read(), b.read()
        if first == second:
            return
        # Say what differs, entry by entry, before failing.
        ours, other = members(mine), members(theirs)
        differ = sorted(name for name in set(ours) | set(other) if ours.get(name) != other.get(name))
        self.fail(f"{os.path.basename(mine)}: {digest(first)} here, {digest(second)} from the "
                  f"clone; entries that differ: {differ or 'none (the archive itself)'}")

    def test_debian_package(self):
        deb = os.environ.get("KREL_DEB") or build_package()
        tree = os.path.join(self.work, "build")
        build([[CMAKE, "-S", self.source, "-B", tree, "-DCMAKE_BUILD_TYPE=Release",
                "-DKREL_SANITIZE=OFF", "-DKREL_TESTS=OFF", "-DKREL_BENCH=OFF",
                *([f"-DCMAKE_CXX_COMPILER={os.environ['KREL_CXX']}"]
                  if "KREL_CXX" in os.environ else [])],
               [CMAKE, "--build", tree, "-j", JOBS],
               [os.environ.get("KREL_CPACK", "cpack"), "--config",
                os.path.join(tree, "CPackConfig.cmake"), "-B", tree]], other_builder())
        [theirs] = [os.path.join(tree, n) for n in os.listdir(tree) if n.endswith(".deb")]

        def members(path):
            root = tempfile.mkdtemp(dir=self.work)
            run(["dpkg-deb", "-R", path, root], check=True)
            found = {}
            for base, _, files in os.walk(root):
                for name in files:
                    full = os.path.join(base, name)
                    if not os.path.islink(full):
                        with open(full, "rb") as f:
                            found[os.path.relpath(full, root)] = digest(f.read())
            found["(listing)"] = run(["dpkg-deb", "-c", path], check=True).stdout
            return found

        self.assertSameBytes(deb, theirs, members)


class ShippedZip(unittest.TestCase):
    """A release zip (KREL_ZIP) made in the build tree KREL_BUILD_DIR, checked for what
    would make another build's differ, without building again: a build machine's folder
    or the commit's id in any file, entries out of order, a time other than the commit's or the disk's
    times in an extra field, a mode from the builder's umask, a link time in an exe's
    header, the page's packed files in the file system's order or under a random id."""

    def setUp(self):
        self.zip = zipfile.ZipFile(os.environ["KREL_ZIP"])
        self.addCleanup(self.zip.close)

    def contents(self):
        for info in self.zip.infolist():
            data = self.zip.read(info)
            # The page's gzip copies hide their text from a plain search.
            yield info.filename, gzip.decompress(data) if info.filename.endswith(".gz") else data

    def test_no_build_machine_folder_in_any_file(self):
        folders = {os.path.realpath(SOURCE_DIR), os.path.realpath(os.environ["KREL_BUILD_DIR"])}
        found = [(name, folder) for name, data in self.contents() for folder in folders
                 if folder.encode() in data]
        self.assertEqual(found, [])

    def test_no_file_names_the_commit(self):
        # A build of another commit with the same sources must give the same bytes.
        commit = run(["git", "-C", SOURCE_DIR, "rev-parse", "--short=7", "HEAD"],
                     check=True).stdout.strip().encode()
        self.assertEqual([name for name, data in self.contents() if commit in data], [])

    def test_entries_sorted_with_the_commit_time_fixed_modes_and_nothing_else(self):
        epoch = os.environ.get("SOURCE_DATE_EPOCH") or run(
            ["git", "-C", SOURCE_DIR, "log", "-1", "--format=%ct"], check=True).stdout
        # Zip keeps times to two seconds.
        stamp = time.gmtime(int(epoch) // 2 * 2)[:6]
        infos = self.zip.infolist()
        self.assertEqual([i.filename for i in infos], sorted(i.filename for i in infos))
        # An extra field (an extended time, say) would carry the disk's own times.
        self.assertEqual({(i.filename, i.date_time, i.external_attr >> 16, i.extra) for i in infos},
                         {(i.filename, stamp, 0o100644, b"") for i in infos})

    def test_packed_game_files_in_sorted_order_named_by_their_hash(self):
        if "krel.js" not in self.zip.namelist():
            self.skipTest("no packed game files in this zip")
        script = self.zip.read("krel.js").decode()
        found = re.search(r'loadPackage\((\{"files":.*?"package_uuid":"[^"]*"\})\)', script)
        self.assertIsNotNone(found, "the packed files' table in krel.js")
        table = json.loads(found.group(1))
        names = [f["filename"] for f in table["files"]]
        self.assertEqual(names, sorted(names))
        data_hash = digest(self.zip.read("krel.data"))
        self.assertEqual(table["package_uuid"].replace("-", ""), data_hash[:32])

    def test_executables_carry_no_link_time(self):
        for name, data in self.contents():
            if name.endswith(".exe"):
                with self.subTest(name):
                    (header,) = struct.unpack_from("<I", data, 0x3C)
                    self.assertEqual(data[header:header + 4], b"PE\0\0")
                    # The COFF header's TimeDateStamp, after Machine and NumberOfSections.
                    (stamp,) = struct.unpack_from("<I", data, header + 8)
                    self.assertEqual(stamp, 0, "link time in the header")


if __name__ == "__main__":
    unittest.main()
