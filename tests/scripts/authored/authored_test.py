#!/usr/bin/env python3
"""The README's commands for the authored cartridge, as a newcomer runs them
on a fresh build directory: `./authored` writes authored.nes and road.txt in
the current directory, `./run authored.nes --script road.txt` (SDL's dummy
drivers) plays the road to its end and exits 0; `./run --help` prints the
usage alone; and the commands leave a clone of the tree as clean as they
found it (git status lists nothing). The build directory is a new temporary
one (TARNWICK_BUILD_DIR); the commands run in a fresh clone of the tree when
the source is a git work tree, else in an empty directory.
Usage: authored_test.py <source root>"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SRC = None

# Bounds of the steps: an optimised build of the whole program on a loaded
# machine, then a run of the road (about a minute of play, mostly in turbo).
BUILD_SECONDS = 1000
PLAY_SECONDS = 300


def run(words, cwd, env, seconds, what):
    try:
        return subprocess.run(words, cwd=cwd, env=env, capture_output=True, text=True, timeout=seconds)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"{what} did not end within {seconds} s")


class AuthoredCommands(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="tk_authored_")
        root = cls.tmp.name
        cls.dir = os.path.join(root, "play")
        # A newcomer's clone: what the commands write there must be files the
        # tree ignores.
        cls.cloned = None
        if shutil.which("git") and os.path.exists(os.path.join(SRC, ".git")):
            cls.cloned = run(["git", "clone", "-q", "--no-hardlinks", SRC, cls.dir], root, dict(os.environ), 300,
                             "git clone")
        if not os.path.isdir(cls.dir):
            os.mkdir(cls.dir)
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"):
            env.pop(name, None)
        env["TARNWICK_BUILD_DIR"] = os.path.join(root, "build")
        cls.env = env
        cls.written = run([os.path.join(SRC, "authored")], cls.dir, env, BUILD_SECONDS, "./authored")
        cls.played = None
        if cls.written.returncode == 0:
            headless = dict(env, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
            cls.played = run([os.path.join(SRC, "run"), "authored.nes", "--script", "road.txt"], cls.dir, headless,
                             BUILD_SECONDS + PLAY_SECONDS, "./run authored.nes --script road.txt")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_authored_writes_the_cartridge_and_its_road(self):
        w = self.written
        self.assertEqual(w.returncode, 0, w.stderr[-4000:])
        with open(os.path.join(self.dir, "authored.nes"), "rb") as f:
            image = f.read()
        self.assertEqual(image[:4], b"NES\x1a")
        self.assertEqual(len(image), 16 + image[4] * 16384 + image[5] * 8192)
        with open(os.path.join(self.dir, "road.txt")) as f:
            road = f.read().splitlines()
        self.assertEqual(road[-1], "EXIT 0")
        self.assertIn("LOG mantra", road)
        self.assertIn("road.txt", w.stdout)

    def test_run_plays_the_road_to_its_end(self):
        p = self.played
        self.assertIsNotNone(p, "nothing to play: ./authored failed")
        tail = p.stdout[-3000:] + p.stderr[-3000:]
        self.assertEqual(p.returncode, 0, tail)
        self.assertNotIn("TIMEOUT", p.stderr)
        self.assertRegex(p.stdout, r"\[Script\] EXIT 0 at frame \d+")
        # Every checkpoint of the road is passed, in order.
        with open(os.path.join(self.dir, "road.txt")) as f:
            names = [l[4:] for l in f.read().splitlines() if l.startswith("LOG ")]
        at = 0
        for name in names:
            found = p.stdout.find(f"[Script] {name}\n", at)
            self.assertGreaterEqual(found, 0, f"checkpoint {name} not passed\n{tail}")
            at = found

    def test_the_commands_leave_a_clean_clone(self):
        if self.cloned is None:
            self.skipTest("git or the source's .git is missing: no clone to look at")
        self.assertEqual(self.cloned.returncode, 0, self.cloned.stderr)
        self.assertIsNotNone(self.played, "nothing played: ./authored failed")
        status = subprocess.run(["git", "status", "--porcelain"], cwd=self.dir, capture_output=True, text=True,
                                timeout=60)
        self.assertEqual(status.returncode, 0, status.stderr)
        self.assertEqual(status.stdout, "", "files the commands left that git lists")

    def test_help_prints_the_usage_alone(self):
        self.assertIsNotNone(self.played, "no program built: ./authored failed")
        h = run([os.path.join(SRC, "run"), "--help"], self.dir, self.env, BUILD_SECONDS, "./run --help")
        self.assertEqual(h.returncode, 0, h.stderr)
        self.assertTrue(h.stdout.startswith("Usage: TarnwickGame"), h.stdout[:400])
        self.assertNotIn("[run]", h.stderr)
        self.assertNotIn("[run]", h.stdout)


if __name__ == "__main__":
    SRC = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
