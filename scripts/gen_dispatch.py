#!/usr/bin/env python3
"""Generates the address dispatcher call_by_address from the declarations of
translated entries in the game subsystems' headers.

Entries are declared one per line as `void func_C999();` (fixed bank,
$C000-$FFFF) or `void func_8242_b12();` (switchable window $8000-$BFFF, bank
in decimal). Definitions are found in the sources as `void func_XXXX() {`.

Output:
  table file   - call_by_address: one switch on the address; a nested switch
                 on g_current_bank only for window addresses that several
                 banks hold; a bank-15 window entry is served by the fixed
                 routine at address + $4000.
  missing file - for every declared entry without a definition, a body that
                 reports itself through the dispatch-miss path and returns;
                 such entries are left out of the dispatcher's cases.
  index file   - (--out-index) the address index: one tab-separated line per
                 declared entry, `bank address routine file:line subsystem`,
                 sorted by bank and address; file:line is the definition (the
                 declaration while there is none), the subsystem the directory
                 of that file. The fixed bank is bank 15. ./where reads the
                 same index through index_rows().

Rules:
  * a name that does not have the form above, a window address without a
    bank, a fixed-bank address with one, an address below $8000 or a bank
    above 15 is an error;
  * the same name declared twice in one header is an error; the same name
    declared in several headers is one entry (callers of other subsystems
    may re-declare what they use);
  * the same entry defined in two sources is an error;
  * a window address that several banks declare keeps its bank switch even
    while only one of them is defined (the others are misses);
  * --strict fails when any declared entry has no definition.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

NAME_RE = re.compile(r"^func_([0-9A-F]{4})(?:_b(0|[1-9][0-9]?))?$")
DECL_RE = re.compile(r"^[ \t]*void[ \t]+(func_\w*)[ \t]*\(([^)]*)\)[ \t]*;", re.MULTILINE)
# Anything else that looks like a declaration of a func_ name.
LOOSE_DECL_RE = re.compile(r"^[ \t]*(?:extern[ \t]+)?\w[\w:<>*& \t]*\b(func_\w*)[ \t]*\(", re.MULTILINE)
DEF_RE = re.compile(r"^[ \t]*void[ \t]+(func_\w+)\s*\(\s*(?:void)?\s*\)\s*\{", re.MULTILINE)
VECTOR_ENTRIES = {"func_RESET", "func_NMI", "func_IRQ"}


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.DOTALL)
    return re.sub(r"//[^\n]*", "", text)


def line_of(text, pos):
    return text.count("\n", 0, pos) + 1


class Entry:
    def __init__(self, name, addr, bank):
        self.name = name
        self.addr = addr
        self.bank = bank  # 15 for the fixed bank
        self.defined = False
        self.where = []

    @property
    def fixed(self):
        return self.addr >= 0xC000


def parse_name(name):
    """Returns (addr, bank) or an error text."""
    m = NAME_RE.match(name)
    if not m:
        return "malformed entry name (expected func_XXXX or func_XXXX_bN, upper-case hex, decimal bank)"
    addr = int(m.group(1), 16)
    bank = m.group(2)
    if addr < 0x8000:
        return "address below $8000 holds no translated code"
    if addr >= 0xC000:
        if bank is not None:
            return "a fixed-bank address ($C000-$FFFF) takes no bank suffix"
        return addr, 15
    if bank is None:
        return "a window address ($8000-$BFFF) needs a bank suffix _bN"
    bank = int(bank)
    if bank > 15:
        return "bank %d does not exist (0-15)" % bank
    return addr, bank


def scan(headers, sources):
    """Reads the declarations and definitions. Returns (entries by name,
    definition place by name, undeclared definitions, errors)."""
    errors = []
    entries = {}

    for path in sorted(set(headers)):
        with open(path, encoding="utf-8") as f:
            text = strip_comments(f.read())
        seen_here = {}
        strict_spans = set()
        for m in DECL_RE.finditer(text):
            name, params = m.group(1), m.group(2).strip()
            ln = line_of(text, m.start())
            strict_spans.add(ln)
            if name in VECTOR_ENTRIES:
                continue
            if params not in ("", "void"):
                errors.append("%s:%d: %s: entries take no parameters" % (path, ln, name))
                continue
            parsed = parse_name(name)
            if isinstance(parsed, str):
                errors.append("%s:%d: %s: %s" % (path, ln, name, parsed))
                continue
            if name in seen_here:
                errors.append("%s:%d: %s: declared twice in this header (first at line %d)" % (path, ln, name, seen_here[name]))
                continue
            seen_here[name] = ln
            e = entries.get(name)
            if e is None:
                e = entries[name] = Entry(name, parsed[0], parsed[1])
            e.where.append("%s:%d" % (path, ln))
        for m in LOOSE_DECL_RE.finditer(text):
            ln = line_of(text, m.start())
            if ln not in strict_spans and m.group(1) not in VECTOR_ENTRIES:
                errors.append("%s:%d: %s: entries are declared as `void %s();`" % (path, ln, m.group(1), m.group(1)))

    defined_at = {}
    undeclared = []
    for path in sorted(set(sources)):
        with open(path, encoding="utf-8") as f:
            text = strip_comments(f.read())
        for m in DEF_RE.finditer(text):
            name = m.group(1)
            ln = line_of(text, m.start())
            if name in VECTOR_ENTRIES:
                continue
            where = "%s:%d" % (path, ln)
            if name in defined_at:
                errors.append("%s: %s: defined twice (also at %s)" % (where, name, defined_at[name]))
                continue
            defined_at[name] = where
            if name in entries:
                entries[name].defined = True
            else:
                undeclared.append("%s: %s" % (where, name))

    # Bank-15 window entries are served by the fixed routine at addr + $4000.
    for e in entries.values():
        if not e.fixed and e.bank == 15:
            fixed_name = "func_%04X" % (e.addr + 0x4000)
            if fixed_name not in entries:
                errors.append("%s: %s: bank-15 window entry without the fixed routine %s" % (e.where[0], e.name, fixed_name))
            if e.name in defined_at:
                errors.append("%s: %s: a bank-15 window entry is the fixed routine %s; define that instead" % (defined_at[e.name], e.name, fixed_name))

    return entries, defined_at, undeclared, errors


def index_rows(entries, defined_at, root=None):
    """The address index: (bank, address, routine, file, line, subsystem) per
    declared entry, sorted by bank and address. A bank-15 window entry points
    at the fixed routine that serves it."""
    def place(where):
        path, line = where.rsplit(":", 1)
        if root:
            rel = os.path.relpath(path, root)
            if not rel.startswith(".."):
                path = rel
        return path.replace(os.sep, "/"), int(line)

    rows = []
    for e in entries.values():
        name = e.name
        if not e.fixed and e.bank == 15:
            name = "func_%04X" % (e.addr + 0x4000)
        where = defined_at.get(name) or e.where[0]
        path, line = place(where)
        subsystem = os.path.basename(os.path.dirname(path)) or "-"
        rows.append((e.bank, e.addr, e.name, path, line, subsystem))
    rows.sort(key=lambda r: (r[0], r[1], r[2]))
    return rows


def format_index(rows):
    out = ["# bank\taddress\troutine\tfile:line\tsubsystem"]
    for bank, addr, name, path, line, subsystem in rows:
        out.append("%d\t%04X\t%s\t%s:%d\t%s" % (bank, addr, name, path, line, subsystem))
    return "\n".join(out) + "\n"


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--headers", nargs="*", default=[], help="headers declaring entries")
    ap.add_argument("--sources", nargs="*", default=[], help="sources defining entries")
    ap.add_argument("--out-table", required=True)
    ap.add_argument("--out-missing", required=True)
    ap.add_argument("--out-index", help="write the address index here")
    ap.add_argument("--root", help="the index names files relative to this directory")
    ap.add_argument("--namespace", default="", help="C++ namespace of the entries (test sets)")
    ap.add_argument("--label", default="game", help="name of the entry set in the printed counts")
    ap.add_argument("--strict", action="store_true", help="fail when a declared entry has no definition")
    args = ap.parse_args()

    entries, defined_at, undeclared, errors = scan(args.headers, args.sources)
    if errors:
        for line in errors:
            print("gen_dispatch: error: " + line, file=sys.stderr)
        return 1

    def is_live(e):
        if not e.fixed and e.bank == 15:
            return entries["func_%04X" % (e.addr + 0x4000)].defined
        return e.defined

    missing = sorted((e for e in entries.values() if not e.defined and not (not e.fixed and e.bank == 15)),
                     key=lambda e: (e.addr, e.bank))
    if args.strict and missing:
        for e in missing:
            print("gen_dispatch: error: %s: %s is declared but has no definition" % (e.where[0], e.name), file=sys.stderr)
        print("gen_dispatch: strict mode: %d declared entries have no definition" % len(missing), file=sys.stderr)
        return 1

    ns = args.namespace
    q = (ns + "::") if ns else ""

    fixed = sorted((e for e in entries.values() if e.fixed and e.defined), key=lambda e: e.addr)
    window = defaultdict(list)
    declared_banks = defaultdict(set)  # every bank that declares a window address, defined or not
    for e in entries.values():
        if not e.fixed:
            declared_banks[e.addr].add(e.bank)
            if is_live(e):
                window[e.addr].append(e)

    def decls(names):
        out = []
        if ns:
            out.append("namespace %s {" % ns)
        out += ["void %s();" % n for n in names]
        if ns:
            out.append("}  // namespace %s" % ns)
        return out

    callee = {}
    for e in entries.values():
        if not e.fixed and e.bank == 15:
            callee[e.name] = "func_%04X" % (e.addr + 0x4000)
        else:
            callee[e.name] = e.name

    used = sorted({callee[e.name] for e in fixed} | {callee[e.name] for g in window.values() for e in g})
    t = []
    t.append("// Generated by scripts/gen_dispatch.py from the entry declarations; do not edit.")
    t.append("#include <cstdint>")
    t.append('#include "runtime/dispatch.h"')
    t.append('#include "runtime/mapper/mapper.h"')
    t.append("")
    t += decls(used)
    t.append("")
    t.append("int call_by_address(uint16_t addr) {")
    t.append("    switch (addr) {")
    for addr in sorted(window):
        group = sorted(window[addr], key=lambda e: e.bank)
        # An address that another bank also declares keeps the bank switch
        # while that bank's routine is missing: it must not run this one.
        if len(group) == 1 and len(declared_banks[addr]) == 1:
            t.append("    case 0x%04X: %s%s(); return 1;" % (addr, q, callee[group[0].name]))
        else:
            t.append("    case 0x%04X:" % addr)
            t.append("        switch (g_current_bank) {")
            for e in group:
                t.append("        case %d: %s%s(); return 1;" % (e.bank, q, callee[e.name]))
            t.append("        default: break;")
            t.append("        }")
            t.append("        break;")
    for e in fixed:
        t.append("    case 0x%04X: %s%s(); return 1;" % (e.addr, q, e.name))
    t.append("    default: break;")
    t.append("    }")
    t.append("    nes_log_dispatch_miss(addr);")
    t.append("    return 0;")
    t.append("}")

    m = []
    m.append("// Generated by scripts/gen_dispatch.py: bodies of declared entries that have")
    m.append("// no definition yet. Each reports itself as a dispatch miss and returns.")
    m.append("#include <cstdint>")
    m.append('#include "runtime/dispatch.h"')
    m.append("")
    if ns:
        m.append("namespace %s {" % ns)
    for e in missing:
        m.append("void %s() { nes_log_dispatch_miss(0x%04X); }" % (e.name, e.addr))
    if ns:
        m.append("}  // namespace %s" % ns)
    if not missing:
        m.append("// (none)")

    for path, lines in ((args.out_table, t), (args.out_missing, m)):
        write_if_changed(path, "\n".join(lines) + "\n")
    if args.out_index:
        write_if_changed(args.out_index, format_index(index_rows(entries, defined_at, args.root)))

    # Counts per region and bank.
    n_fixed = sum(1 for e in entries.values() if e.fixed)
    n_fixed_def = sum(1 for e in entries.values() if e.fixed and e.defined)
    per_bank = defaultdict(lambda: [0, 0])
    addrs = defaultdict(set)
    for e in entries.values():
        if not e.fixed:
            per_bank[e.bank][0] += 1
            per_bank[e.bank][1] += 1 if is_live(e) else 0
            addrs[e.addr].add(e.bank)
    n_window = sum(v[0] for v in per_bank.values())
    shared = sum(1 for b in addrs.values() if len(b) > 1)
    print("[gen_dispatch] %s: fixed bank: %d entries (%d defined)" % (args.label, n_fixed, n_fixed_def))
    print("[gen_dispatch] %s: window: %d entries at %d addresses, %d held by several banks"
          % (args.label, n_window, len(addrs), shared))
    for bank in sorted(per_bank):
        print("[gen_dispatch] %s:   bank %d: %d entries (%d defined)" % (args.label, bank, per_bank[bank][0], per_bank[bank][1]))
    print("[gen_dispatch] %s: %d declared entries without definition (miss-reporting bodies)" % (args.label, len(missing)))
    for line in undeclared:
        print("[gen_dispatch] %s: note: %s is defined but not declared in any header; the dispatcher cannot reach it"
              % (args.label, line))
    return 0


if __name__ == "__main__":
    sys.exit(main())
