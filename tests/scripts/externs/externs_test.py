#!/usr/bin/env python3
"""A global of the program is declared by one header: two headers that
declare the same name can drift apart (one changes its type, the other
still compiles where it is included alone). Checks the tree's own headers,
and a small tree of two headers that declare one name.
Usage: externs_test.py <source root>"""

import collections
import os
import re
import sys
import tempfile
import unittest

LAYERS = ("base", "runtime", "game", "overrides", "tools", "host")
# `extern <type> name;` or `extern <type> name[N];`, one per line; not
# `extern "C"` blocks nor functions.
EXTERN = re.compile(r'^\s*extern\s+(?!"C")[^;()]*?\b(\w+)\s*(?:\[[^\]]*\]\s*)*;')


def declarations(root):
    seen = collections.defaultdict(set)
    for layer in LAYERS:
        for folder, _, files in os.walk(os.path.join(root, layer)):
            for name in files:
                if not name.endswith(".h"):
                    continue
                path = os.path.join(folder, name)
                with open(path, errors="replace") as f:
                    for line in f:
                        m = EXTERN.match(line)
                        if m:
                            seen[m.group(1)].add(os.path.relpath(path, root))
    return {k: sorted(v) for k, v in seen.items() if len(v) > 1}


class ExternsDeclaredOnce(unittest.TestCase):
    def test_the_tree_declares_each_global_once(self):
        self.assertEqual(declarations(SRC), {})

    def test_two_headers_of_one_name_are_found(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "runtime", "mapper"))
            with open(os.path.join(root, "runtime", "machine.h"), "w") as f:
                f.write("extern int g_bank;\nextern const unsigned char* g_windows[2];\n")
            with open(os.path.join(root, "runtime", "mapper", "mapper.h"), "w") as f:
                f.write('extern "C" int f(void);\n    extern int g_bank;\nint g_bank_of(int);\n')
            self.assertEqual(declarations(root),
                             {"g_bank": ["runtime/machine.h", "runtime/mapper/mapper.h"]})


if __name__ == "__main__":
    SRC = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
