"""Reproducible releases: the same commit built again from a clone at a path of another
length, later, in another time zone and with another umask, gives the same bytes as the
build under test.

Each case compares one artifact of this tree with the same artifact built from a clone:
the .deb (KREL_DEB, or the package test's Release tree under KREL_PACKAGE_BUILD_DIR,
rebuilt here if need be) and the web zip (KREL_WEB_ZIP, the web build's own; skipped
without it). The clone holds HEAD with the tracked files' changes not yet committed
(`git stash create`); new files not yet added to git are not in it.
"""

import hashlib
import os
import shutil
import tempfile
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

    def test_web_zip(self):
        mine = os.environ.get("KREL_WEB_ZIP")
        if not mine:
            self.skipTest("KREL_WEB_ZIP is not set: the web build runs this case")
        tree = os.path.join(self.work, "build")
        env = dict(other_builder(), NODE_PATH="/usr/share/nodejs")
        build([["emcmake", CMAKE, "-S", self.source, "-B", tree, "-DCMAKE_BUILD_TYPE=Release",
                "-DKREL_TESTS=OFF"],
               [CMAKE, "--build", tree, "-j", JOBS]], env)
        theirs = os.path.join(tree, os.path.basename(mine))

        def members(path):
            with zipfile.ZipFile(path) as z:
                return {i.filename: (i.date_time, i.external_attr, digest(z.read(i)))
                        for i in z.infolist()}

        self.assertSameBytes(mine, theirs, members)


if __name__ == "__main__":
    unittest.main()
