#!/usr/bin/env python3
"""Checks of the dispatcher generator: accepted and rejected names, duplicates,
the bank-15 rule, shared window addresses, miss-reporting bodies and strict
mode. Usage: gen_dispatch_test.py <path of gen_dispatch.py>"""

import os
import subprocess
import sys
import tempfile
import unittest

GEN = None


def read(path):
    if not os.path.exists(path):
        return ""
    with open(path) as f:
        return f.read()


def run(headers, sources, strict=False):
    """headers/sources: {file name: text}. Returns (rc, stdout+stderr, table, missing)."""
    with tempfile.TemporaryDirectory() as d:
        hs, ss = [], []
        for name, text in headers.items():
            p = os.path.join(d, name)
            with open(p, "w") as f:
                f.write(text)
            hs.append(p)
        for name, text in sources.items():
            p = os.path.join(d, name)
            with open(p, "w") as f:
                f.write(text)
            ss.append(p)
        table, missing = os.path.join(d, "t.cpp"), os.path.join(d, "m.cpp")
        cmd = [sys.executable, GEN, "--out-table", table, "--out-missing", missing, "--headers"] + hs + ["--sources"] + ss
        if strict:
            cmd.append("--strict")
        r = subprocess.run(cmd, capture_output=True, text=True)
        t = read(table)
        m = read(missing)
        return r.returncode, r.stdout + r.stderr, t, m


def defs(*names):
    return "".join("void %s() { }\n" % n for n in names)


class Names(unittest.TestCase):
    def test_rejected_names(self):
        cases = [
            ("void func_c999();", "malformed"),          # lower-case hex
            ("void func_C99();", "malformed"),           # three digits
            ("void func_8000();", "needs a bank"),       # window without bank
            ("void func_C000_b15();", "takes no bank"),  # fixed with bank
            ("void func_7FFF_b1();", "below $8000"),
            ("void func_8000_b16();", "does not exist"),
            ("void func_8000_b05();", "malformed"),      # leading zero
            ("void func_C999(int a);", "no parameters"),
            ("int func_C999();", "declared as"),
        ]
        for decl, why in cases:
            with self.subTest(decl=decl):
                rc, out, _, _ = run({"a.h": decl + "\n"}, {})
                self.assertNotEqual(rc, 0)
                self.assertIn(why, out)

    def test_comments_and_vectors_are_not_entries(self):
        h = "// void func_C000();\n/* void func_C001();\n void func_C002(); */\nvoid func_NMI();\nvoid func_C003();\n"
        rc, out, t, _ = run({"a.h": h}, {"a.cpp": defs("func_C003")})
        self.assertEqual(rc, 0, out)
        self.assertIn("case 0xC003:", t)
        for a in ("C000", "C001", "C002"):
            self.assertNotIn(a, t)

    def test_duplicates(self):
        rc, out, _, _ = run({"a.h": "void func_C100();\nvoid func_C100();\n"}, {})
        self.assertNotEqual(rc, 0)
        self.assertIn("declared twice", out)
        # The same declaration in two headers is one entry.
        rc, out, t, _ = run({"a.h": "void func_C100();\n", "b.h": "void func_C100();\n"}, {"a.cpp": defs("func_C100")})
        self.assertEqual(rc, 0, out)
        self.assertEqual(t.count("case 0xC100:"), 1)
        rc, out, _, _ = run({"a.h": "void func_C100();\n"}, {"a.cpp": defs("func_C100"), "b.cpp": defs("func_C100")})
        self.assertNotEqual(rc, 0)
        self.assertIn("defined twice", out)


class Table(unittest.TestCase):
    def test_shared_and_single_window_addresses(self):
        h = "\n".join("void %s();" % n for n in
                      ["func_8000_b5", "func_8000_b14", "func_8009_b5", "func_A9F1_b12", "func_A9F1_b14", "func_C999"])
        rc, out, t, _ = run({"a.h": h}, {"a.cpp": defs("func_8000_b5", "func_8000_b14", "func_8009_b5",
                                                      "func_A9F1_b12", "func_A9F1_b14", "func_C999")})
        self.assertEqual(rc, 0, out)
        self.assertIn("case 0x8009: func_8009_b5(); return 1;", t)  # no bank switch
        shared = t[t.index("case 0x8000:"):t.index("case 0x8009:")]
        self.assertIn("switch (g_current_bank)", shared)
        self.assertIn("case 5: func_8000_b5();", shared)
        self.assertIn("case 14: func_8000_b14();", shared)
        self.assertEqual(t.count("switch (g_current_bank)"), 2)
        self.assertIn("window: 5 entries at 3 addresses, 2 held by several banks", out)
        self.assertIn("bank 14: 2 entries", out)
        self.assertIn("fixed bank: 1 entries", out)

    def test_window_address_of_a_bank_not_built_yet_keeps_the_switch(self):
        h = "void func_8003_b5();\nvoid func_8003_b14();\nvoid func_8006_b14();\n"
        rc, out, t, m = run({"a.h": h}, {"a.cpp": defs("func_8003_b14", "func_8006_b14")})
        self.assertEqual(rc, 0, out)
        shared = t[t.index("case 0x8003:"):t.index("case 0x8006:")]
        self.assertIn("switch (g_current_bank)", shared)
        self.assertIn("case 14: func_8003_b14(); return 1;", shared)
        self.assertNotIn("case 5:", shared)
        self.assertIn("case 0x8006: func_8006_b14(); return 1;", t)
        self.assertIn("void func_8003_b5() { nes_log_dispatch_miss(0x8003); }", m)

    def test_bank15_window_entry_uses_the_fixed_routine(self):
        h = "void func_8123_b14();\nvoid func_8123_b15();\nvoid func_C123();\n"
        rc, out, t, m = run({"a.h": h}, {"a.cpp": defs("func_8123_b14", "func_C123")})
        self.assertEqual(rc, 0, out)
        self.assertIn("case 15: func_C123(); return 1;", t)
        self.assertNotIn("func_8123_b15", t + m)
        rc, out, _, _ = run({"a.h": "void func_8123_b15();\n"}, {})
        self.assertNotEqual(rc, 0)
        self.assertIn("without the fixed routine", out)

    def test_missing_bodies_and_strict_mode(self):
        h = "void func_C100();\nvoid func_C200();\nvoid func_8242_b12();\n"
        rc, out, t, m = run({"a.h": h}, {"a.cpp": defs("func_C100")})
        self.assertEqual(rc, 0, out)
        self.assertIn("void func_C200() { nes_log_dispatch_miss(0xC200); }", m)
        self.assertIn("void func_8242_b12() { nes_log_dispatch_miss(0x8242); }", m)
        self.assertNotIn("func_C100", m)
        self.assertNotIn("case 0xC200", t)
        self.assertNotIn("case 0x8242", t)
        self.assertIn("2 declared entries without definition", out)
        rc, out, _, _ = run({"a.h": h}, {"a.cpp": defs("func_C100")}, strict=True)
        self.assertNotEqual(rc, 0)
        self.assertIn("func_C200 is declared but has no definition", out)
        rc, out, _, _ = run({"a.h": h}, {"a.cpp": defs("func_C100", "func_C200", "func_8242_b12")}, strict=True)
        self.assertEqual(rc, 0, out)


if __name__ == "__main__":
    GEN = sys.argv.pop(1)
    unittest.main()
