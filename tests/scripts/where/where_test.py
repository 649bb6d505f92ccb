#!/usr/bin/env python3
"""Checks of the address index: the generator's --out-index table and the
./where lookup (bank resolution per file, addresses inside bodies, the fixed
bank, bad arguments), on a fixture tree and on the real one.
Usage: where_test.py <source root>"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

SRC = None

# Two banks hold code at $8242: bank 14 inside a body, bank 12 as an entry.
FIXTURE = {
    "game/objects/objects.h": "void func_8200_b14();\nvoid func_8210_b14();\nvoid func_8300_b14();\n",
    "game/objects/loop.cpp": (
        "#include \"x.h\"\n"
        "static void body_8200(uint16_t entry) {\n"
        "    lda_imm(0x00);                       // 8200  LDA #$00\n"
        "L_8242:\n"
        "    ldx_abs(CUR_SLOT);                   // 8242  LDX $0378\n"
        "    RTS();                               // 8245  RTS\n"
        "}\n"
        "void func_8200_b14() { ENTER(func_8200_b14); body_8200(0x8200); }\n"
        "void func_8210_b14() { ENTER(func_8210_b14); body_8200(0x8242); }\n"
    ),
    "game/scripts/scripts.h": "void func_8242_b12();\nvoid func_8250_b12();\nvoid func_8003_b15();\nvoid func_C003();\n",
    "game/scripts/interp.cpp": (
        "void func_8242_b12() {\n"
        "    ENTER(func_8242_b12);\n"
        "    cmp_imm(0xFF);                  // 8242  CMP #$FF\n"
        "    RTS();                          // 8244  RTS\n"
        "}\n"
    ),
    "game/kernel/kernel.h": "void func_C000();\n",
    "game/kernel/core.cpp": (
        "void func_C000() {\n"
        "    ENTER(func_C000);\n"
        "    sei();                          // C000  SEI\n"
        "    cld();                          // C001  CLD\n"
        "}\n"
        "void func_C003() {\n"
        "    ENTER(func_C003);\n"
        "    RTS();                          // C003  RTS\n"
        "}\n"
    ),
}


def write_tree(d, files):
    for rel, text in files.items():
        p = os.path.join(d, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "w") as f:
            f.write(text)


def where(root, *args):
    r = subprocess.run([sys.executable, os.path.join(SRC, "where"), "--root", root] + list(args),
                       capture_output=True, text=True)
    return r.returncode, r.stdout, r.stderr


class Fixture(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        write_tree(self.root, FIXTURE)

    def tearDown(self):
        self.tmp.cleanup()

    def test_index_written_by_the_generator(self):
        out = os.path.join(self.root, "index.tsv")
        g = os.path.join(self.root, "game")
        headers = [os.path.join(g, p) for p in ("objects/objects.h", "scripts/scripts.h", "kernel/kernel.h")]
        sources = [os.path.join(g, p) for p in ("objects/loop.cpp", "scripts/interp.cpp", "kernel/core.cpp")]
        r = subprocess.run([sys.executable, os.path.join(SRC, "scripts", "gen_dispatch.py"),
                            "--out-table", os.path.join(self.root, "t.cpp"),
                            "--out-missing", os.path.join(self.root, "m.cpp"),
                            "--out-index", out, "--root", self.root,
                            "--headers"] + headers + ["--sources"] + sources,
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        with open(out) as f:
            rows = [l.split("\t") for l in f.read().splitlines() if not l.startswith("#")]
        self.assertEqual(rows, [
            ["12", "8242", "func_8242_b12", "game/scripts/interp.cpp:1", "scripts"],
            # declared only: the declaration's place
            ["12", "8250", "func_8250_b12", "game/scripts/scripts.h:2", "scripts"],
            ["14", "8200", "func_8200_b14", "game/objects/loop.cpp:8", "objects"],
            ["14", "8210", "func_8210_b14", "game/objects/loop.cpp:9", "objects"],
            ["14", "8300", "func_8300_b14", "game/objects/objects.h:3", "objects"],
            # a bank-15 window entry points at the fixed routine serving it
            ["15", "8003", "func_8003_b15", "game/kernel/core.cpp:6", "kernel"],
            ["15", "C000", "func_C000", "game/kernel/core.cpp:1", "kernel"],
            ["15", "C003", "func_C003", "game/kernel/core.cpp:6", "kernel"],
        ])

    def test_lookups(self):
        cases = [
            # (arguments, expected lines as (bank:addr, file:line, routine, what prefix))
            (["14:8242"], [("14:8242", "game/objects/loop.cpp:5", "body_8200", "LDX $0378")]),
            (["8242"], [("12:8242", "game/scripts/interp.cpp:1", "func_8242_b12", "entry"),
                        ("12:8242", "game/scripts/interp.cpp:3", "func_8242_b12", "CMP #$FF"),
                        ("14:8242", "game/objects/loop.cpp:5", "body_8200", "LDX $0378")]),
            (["$8242", "0x8242"], None),  # same as 8242, twice
            (["12:8244"], [("12:8244", "game/scripts/interp.cpp:4", "func_8242_b12", "RTS")]),
            (["C001"], [("15:C001", "game/kernel/core.cpp:4", "func_C000", "CLD")]),
            (["15:C001"], [("15:C001", "game/kernel/core.cpp:4", "func_C000", "CLD")]),
            # bank 15 in the window is the fixed code at +$4000
            (["15:8003"], [("15:8003", "game/kernel/core.cpp:6", "func_8003_b15", "entry, served by func_C003"),
                           ("15:C003", "game/kernel/core.cpp:6", "func_C003", "entry"),
                           ("15:C003", "game/kernel/core.cpp:8", "func_C003", "RTS")]),
            (["12:8250"], [("12:8250", "game/scripts/scripts.h:2", "func_8250_b12", "entry, declared only")]),
        ]
        for args, want in cases:
            with self.subTest(args=args):
                rc, out, err = where(self.root, *args)
                self.assertEqual(rc, 0, err)
                got = [l.split("  ") for l in out.splitlines()]
                if want is None:
                    self.assertEqual(len(got), 6, out)
                    continue
                self.assertEqual(len(got), len(want), out)
                for g, w in zip(got, want):
                    self.assertEqual(g[:3], list(w[:3]), out)
                    self.assertTrue("  ".join(g[4:]).startswith(w[3]), out)
                    self.assertEqual(g[3], w[1].split("/")[1])

    def test_misses_and_bad_arguments(self):
        rc, out, err = where(self.root, "14:8244")  # inside an instruction
        self.assertEqual((rc, out), (1, ""))
        self.assertIn("no translated code", err)
        rc, out, err = where(self.root, "8242", "13:8242")  # one found, one not
        self.assertEqual(rc, 1)
        self.assertEqual(len(out.splitlines()), 3)
        for bad in ("zz", "7FFF", "16:8000", "14:C000", "1:2:3", "12345", ""):
            with self.subTest(arg=bad):
                rc, out, err = where(self.root, bad)
                self.assertEqual(rc, 2, out + err)
                self.assertEqual(out, "")


class RealTree(unittest.TestCase):
    def test_every_row_points_at_its_routine_and_every_line_has_a_bank(self):
        sys.path.insert(0, os.path.join(SRC, "scripts"))
        import importlib.machinery
        import importlib.util
        loader = importlib.machinery.SourceFileLoader("where_mod", os.path.join(SRC, "where"))
        found = importlib.util.spec_from_loader("where_mod", loader)
        w = importlib.util.module_from_spec(found)
        loader.exec_module(w)
        headers, sources = w.game_files(SRC)
        entries, defined_at, _, errors = w.gen_dispatch.scan(headers, sources)
        self.assertEqual(errors, [])
        rows = w.gen_dispatch.index_rows(entries, defined_at, SRC)
        self.assertGreater(len(rows), 100)
        texts = {}
        for bank, addr, name, path, line, subsystem in rows:
            if path not in texts:
                with open(os.path.join(SRC, path)) as f:
                    texts[path] = f.read().split("\n")
            served = "func_%04X" % (addr + 0x4000) if bank == 15 and addr < 0xC000 else name
            self.assertRegex(texts[path][line - 1], r"\bvoid\s+%s\s*\(" % served, (path, line))
            self.assertEqual(subsystem, path.split("/")[1])
        lines = w.body_lines(SRC, sources)
        self.assertGreater(len(lines), 1000)
        unresolved = [l for l in lines if l[0] is None]
        self.assertEqual(unresolved, [])
        # A window address that two banks hold is told apart by bank.
        shared = {}
        for bank, addr, *_ in lines:
            if addr < 0xC000:
                shared.setdefault(addr, set()).add(bank)
        addr = next(a for a, b in sorted(shared.items()) if len(b) > 1)
        bank = min(shared[addr])
        rc, out, err = where(SRC, "%d:%04X" % (bank, addr))
        self.assertEqual(rc, 0, err)
        self.assertTrue(out.splitlines())
        for l in out.splitlines():
            self.assertTrue(l.startswith("%d:%04X  " % (bank, addr)), l)


if __name__ == "__main__":
    SRC = os.path.abspath(sys.argv.pop(1))
    unittest.main()
