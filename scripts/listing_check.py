#!/usr/bin/env python3
"""Listing check of the translated routines.

Walks every translated body under game/ (functions named func_XXXX,
func_XXXX_bN or body_XXXX, XXXX the 6502 address of their first
instruction), computes the address of every instruction from the 6502
instruction lengths of the helpers and macros it calls, and compares it with

  * every label L_XXXX (the address of the next instruction),
  * every per-line comment `// XXXX  MNE operand ...` (address, mnemonic,
    addressing mode and, where the operand resolves, its value),
  * every alternate entry `void func_XXXX() { ENTER(func_XXXX); body_YYYY(v); }`
    (the label the body's entry switch takes for v must be L_XXXX),
  * every branch (the target label or address must lie in the direction the
    macro says and within reach of a relative branch),
  * every memory operand: one written as a number where game/ram.h or
    runtime/nes_regs.h names that address is a mismatch (use the name, or a
    name of the file's own for a use the shared names do not fit).

Forms it understands, besides one helper per instruction:
  ENTER(...), the entry switch at a body's top (`if (entry == v) goto L;`,
  `switch (entry) { case v: goto L; ... default: break; }`), the branch
  macros and their _BACK/_OUT/_OUT_BACK/_BACK_ENTRY forms (2 bytes), JSR,
  JSR_ADDR, JMP, JMP_ADDR, JMP_LOCAL, JMP_IND, JMP_PUSHED_RET,
  JMP_IND_PUSHED_RET (3), RTS, RTS_TABLE, RTS_TABLE_PUSHED_RET, RTI, BRK (1),
  FAR_CALL (JSR $F859 plus the bank byte and target word: 6),
  AFTER_PUSHED_RETURN (0), txs() (1).
  An instruction written as two alternatives, `if (cond) MACRO(...);  // XXXX
  MNE ...` followed by the other alternative with no address comment, is one
  instruction.
  A call of a plain C++ function that carries an address comment (an inlined
  subroutine call, say) counts as the instruction of its comment.
  Data inside or after code: a comment line

      // table $XXXX: N bytes

  says that a table of N bytes starts at $XXXX: the code before it must end
  exactly at $XXXX, and the address goes on at $XXXX + N.

Exit status 0 when everything fits; otherwise every mismatch is printed as
`file:line: message` and the status is 1. Usage:
    listing_check.py [--root DIR] [--allow FILE] [files...]
The allow file lists `func_or_body_name` lines whose mismatches are reported
but not counted.
"""
import os
import re
import sys

# ---------------------------------------------------------------------------
# Instruction lengths
# ---------------------------------------------------------------------------
MODE_LEN = {
    "imm": 2, "zp": 2, "zpx": 2, "zpy": 2, "abs": 3, "absx": 3, "absy": 3,
    "indx": 2, "indy": 2, "acc": 1, "imp": 1,
}
MNEMONICS = set("""ADC AND ASL BCC BCS BEQ BIT BMI BNE BPL BRK BVC BVS CLC CLD CLI CLV
CMP CPX CPY DEC DEX DEY EOR INC INX INY JMP JSR LDA LDX LDY LSR NOP ORA PHA PHP
PLA PLP ROL ROR RTI RTS SBC SEC SED SEI STA STX STY TAX TAY TSX TXA TXS TYA""".split())
BRANCHES = {"BPL", "BMI", "BVC", "BVS", "BCC", "BCS", "BNE", "BEQ"}
IMPLIED = {"inx", "iny", "dex", "dey", "tax", "tay", "txa", "tya", "tsx", "txs",
           "clc", "sec", "cli", "sei", "cld", "sed", "clv", "nop", "pha", "pla",
           "php", "plp"}

# Macro name -> (mnemonic, length, kind)
MACROS = {
    "JSR": ("JSR", 3, "call"), "JSR_ADDR": ("JSR", 3, "addr"),
    "JMP": ("JMP", 3, "call"), "JMP_ADDR": ("JMP", 3, "addr"),
    "JMP_LOCAL": ("JMP", 3, "local"), "JMP_IND": ("JMP", 3, "ind"),
    "JMP_PUSHED_RET": ("JMP", 3, "call"), "JMP_IND_PUSHED_RET": ("JMP", 3, "ind"),
    "RTS": ("RTS", 1, None), "RTS_TABLE": ("RTS", 1, None),
    "RTS_TABLE_PUSHED_RET": ("RTS", 1, None), "RTI": ("RTI", 1, None),
    "BRK": ("BRK", 1, None), "FAR_CALL": ("JSR", 6, "far"),
    "AFTER_PUSHED_RETURN": (None, 0, None),
}
for _b in BRANCHES:
    MACROS[_b] = (_b, 2, "fwd")
    MACROS[_b + "_BACK"] = (_b, 2, "back")
    MACROS[_b + "_OUT"] = (_b, 2, "out")
    MACROS[_b + "_OUT_BACK"] = (_b, 2, "outback")
    MACROS[_b + "_BACK_ENTRY"] = (_b, 2, "backentry")

HELPER_RE = re.compile(r"^([a-z]{3})(?:_(imm|zp|zpx|zpy|abs|absx|absy|indx|indy|acc))?$")
FUNC_RE = re.compile(r"^\s*(?:static\s+)?void\s+((?:func|body)_([0-9A-F]{4})(?:_b\d+)?)\s*\(([^)]*)\)\s*\{(.*)$")
ENTRY_RE = re.compile(
    r"^\s*void\s+(func_([0-9A-F]{4})(?:_b\d+)?)\s*\(\s*\)\s*\{\s*ENTER\(\s*\1\s*\)\s*;\s*"
    r"(body_[0-9A-F]{4}(?:_b\d+)?)\s*\(\s*([^)]*)\)\s*;\s*\}")
LABEL_RE = re.compile(r"^\s*(L_([0-9A-F]{4})):\s*(?://.*)?$")
COMMENT_RE = re.compile(r"^([0-9A-F]{4})\s+([A-Z]{3})\b\s*(.*)$")
TABLE_RE = re.compile(r"^\s*//\s*table\s+\$([0-9A-Fa-f]{4})\s*:\s*(\d+)\s+bytes?\b")
CONST_RE = re.compile(r"constexpr\s+uint(?:8|16)_t\s+([A-Z_][A-Z0-9_]*)\s*=\s*(0[xX][0-9A-Fa-f]+|\d+)\s*;")


def parse_int(s):
    s = s.strip()
    if re.fullmatch(r"0[xX][0-9A-Fa-f]+", s):
        return int(s, 16)
    if re.fullmatch(r"\d+", s):
        return int(s)
    return None


class Checker:
    def __init__(self, root, allow):
        self.root = root
        self.allow = allow
        self.errors = 0
        self.allowed = 0
        self.consts = {}
        self.named = {}       # address -> its first name in the shared headers
        self.records = []     # (path, line index, address, helper, args, mnemonic, comment)
        self.any_labels = {}  # (path, body, label) -> address, for every label
        for rel in ("game/ram.h", "runtime/nes_regs.h", "game/kernel/mmc1_regs.h"):
            self.load_consts(os.path.join(root, rel))

    def load_consts(self, path):
        try:
            with open(path, encoding="utf-8") as f:
                for m in CONST_RE.finditer(f.read()):
                    self.consts[m.group(1)] = parse_int(m.group(2))
                    self.named.setdefault(parse_int(m.group(2)), m.group(1))
        except OSError:
            pass

    def value(self, expr, local):
        """Value of a helper operand: a literal, a name, name +/- literal."""
        expr = expr.strip()
        v = parse_int(expr)
        if v is not None:
            return v
        m = re.fullmatch(r"([A-Z_][A-Z0-9_]*)\s*(?:([+-])\s*(0[xX][0-9A-Fa-f]+|\d+))?", expr)
        if not m:
            m2 = re.fullmatch(r"\(\s*uint(?:8|16)_t\s*\)\s*\(?(.*?)\)?", expr)
            return self.value(m2.group(1), local) if m2 else None
        base = local.get(m.group(1), self.consts.get(m.group(1)))
        if base is None:
            return None
        if m.group(2):
            off = parse_int(m.group(3))
            base = base + off if m.group(2) == "+" else base - off
        return base

    def report(self, path, line, msg, owner):
        rel = os.path.relpath(path, self.root)
        if owner in self.allow:
            self.allowed += 1
            print(f"{rel}:{line}: (allowed) {msg}")
        else:
            self.errors += 1
            print(f"{rel}:{line}: {msg}")

    # -----------------------------------------------------------------------
    def check_file(self, path):
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        local = {}
        for m in CONST_RE.finditer("\n".join(lines)):
            local[m.group(1)] = parse_int(m.group(2))
        bodies = {}   # name -> dict(start, labels{addr: line}, entries{value: label})
        entries = []  # (line, func name, addr, body name, arg)
        i = 0
        n = len(lines)
        while i < n:
            m = ENTRY_RE.match(lines[i])
            if m:
                entries.append((i + 1, m.group(1), int(m.group(2), 16), m.group(3), m.group(4)))
                i += 1
                continue
            m = FUNC_RE.match(lines[i])
            if m:
                end = self.find_end(lines, i)
                info = self.check_body(path, lines, i, end, m.group(1), int(m.group(2), 16), local)
                bodies[m.group(1)] = info
                i = end + 1
                continue
            i += 1
        for line, fname, addr, bname, arg in entries:
            body = bodies.get(bname)
            if body is None:
                continue  # body in another file: not checked here
            v = self.value(arg, local)
            if v is None and arg.strip() in ("0",):
                v = 0
            label = body["dispatch"].get(v)
            if label is None:
                if v == body["start"] or (v == 0 and body["start"] == addr):
                    target = body["start"]
                else:
                    self.report(path, line, f"entry {fname}: {bname} has no entry case for {arg.strip()}", bname)
                    continue
            else:
                target = int(label[2:], 16)
            if target != addr:
                self.report(path, line, f"entry {fname} starts {bname} at ${target:04X}", bname)
            elif target != body["start"] and target not in body["labels"]:
                self.report(path, line, f"entry {fname}: no label L_{addr:04X} in {bname}", bname)
            elif target != body["start"] and body["labels"][target] is False:
                pass  # the label's own mismatch was reported where it stands

    @staticmethod
    def find_end(lines, start):
        depth = 0
        for j in range(start, len(lines)):
            code = re.sub(r"//.*", "", lines[j])
            code = re.sub(r'"(?:\\.|[^"\\])*"', '""', code)
            depth += code.count("{") - code.count("}")
            if depth <= 0 and "{" in "".join(lines[start:j + 1]):
                return j
        return len(lines) - 1

    def check_body(self, path, lines, first, last, name, start, local):
        pc = start
        labels = {}      # addr -> True/False (fits)
        label_line = {}  # name -> (addr computed)
        dispatch = {}    # entry value -> label name
        branches = []    # (line, kind, target label or addr, pc)
        pending_alt = None  # mnemonic of an `if (...) MACRO;` alternative
        seen_code = False
        for ln in range(first, last + 1):
            raw = lines[ln]
            text = raw if ln != first else FUNC_RE.match(raw).group(4)
            lineno = ln + 1
            t = TABLE_RE.match(text)
            if t:
                taddr = int(t.group(1), 16)
                if taddr != pc:
                    self.report(path, lineno, f"table ${taddr:04X}: the code before it ends at ${pc:04X}", name)
                pc = taddr + int(t.group(2))
                continue
            code, _, comment = text.partition("//")
            code = code.strip()
            comment = comment.strip()
            if not code:
                continue
            # Labels.
            am = re.match(r"^(L_\w+):$", code)
            if am:
                self.any_labels[(path, name, am.group(1))] = pc
            lm = LABEL_RE.match(code + (" //" + comment if comment else ""))
            if lm:
                laddr = int(lm.group(2), 16)
                ok = laddr == pc
                if not ok:
                    self.report(path, lineno, f"label {lm.group(1)} stands at ${pc:04X}", name)
                labels[laddr] = ok
                label_line[lm.group(1)] = pc
                continue
            # The entry switch.
            dm = re.match(r"^(?:if\s*\(\s*entry\s*==\s*([^)]+)\)\s*|case\s+([^:]+):\s*)goto\s+(L_[0-9A-F]{4})\s*;", code)
            if dm:
                v = self.value(dm.group(1) or dm.group(2), local)
                dispatch[v] = dm.group(3)
                continue
            if re.match(r"^(switch\s*\(\s*entry\s*\)\s*\{|default\s*:\s*break\s*;|\}|\{|ENTER\([^)]*\)\s*;)$", code):
                continue
            # Statements on this line.
            alt = False
            if code.startswith("if"):
                rest = self.after_condition(code)
                if rest is not None and re.match(r"^[A-Z_]+\s*\(", rest):
                    code = rest
                    alt = True
            stmts = [s.strip() for s in self.split_statements(code) if s.strip()]
            for k, st in enumerate(stmts):
                sm = re.match(r"^([A-Za-z_][A-Za-z0-9_]*)\s*\((.*)\)$", st)
                if not sm:
                    continue
                fn, args = sm.group(1), sm.group(2)
                cmt = comment if k == 0 else ""
                info = self.instruction(fn, args, cmt, local)
                if info is None:
                    if fn == "maybe_trigger_vblank" or not COMMENT_RE.match(cmt):
                        continue
                    # A plain call standing for the instruction of its comment.
                    info = self.from_comment(cmt)
                    if info is None:
                        continue
                mnem, length, kind, target = info
                if pending_alt is not None and not cmt:
                    # The second alternative of one instruction.
                    if mnem != pending_alt[0]:
                        self.report(path, lineno, f"alternative {mnem} of the {pending_alt[0]} at ${pending_alt[1]:04X}", name)
                    pending_alt = None
                    continue
                pending_alt = None
                seen_code = True
                here = pc
                self.records.append((path, ln, here, fn, args, mnem, cmt, name, k))
                self.check_bare(path, lineno, name, fn, args)
                if cmt:
                    self.check_comment(path, lineno, name, here, fn, args, mnem, cmt, local)
                if kind in ("fwd", "back", "out", "outback", "backentry", "local"):
                    branches.append((lineno, kind, fn, args, here, mnem))
                pc += length
                if alt:
                    pending_alt = (mnem, here)
        # Branch directions and reach.
        for lineno, kind, fn, args, here, mnem in branches:
            parts = [a.strip() for a in args.split(",")]
            if kind in ("fwd", "back", "local"):
                lab = parts[0]
                taddr = label_line.get(lab)
                if taddr is None:
                    if re.fullmatch(r"L_[0-9A-F]{4}", lab):
                        self.report(path, lineno, f"{fn}: label {lab} is not in this body", name)
                    continue
            elif kind == "backentry":
                lab = parts[1] if len(parts) > 1 else ""
                taddr = label_line.get(lab)
                tv = self.value(parts[2], local) if len(parts) > 2 else None
                if taddr is None or tv is None:
                    continue
                if tv != int(lab[2:], 16):
                    self.report(path, lineno, f"{fn}: label {lab} and address ${tv:04X} differ", name)
            else:
                taddr = self.value(parts[0], local)
                if taddr is None:
                    continue
            if kind in ("back", "outback", "backentry") and taddr > here:
                self.report(path, lineno, f"{fn} at ${here:04X} goes forward to ${taddr:04X}", name)
            if kind in ("fwd", "out") and taddr <= here:
                self.report(path, lineno, f"{fn} at ${here:04X} goes back to ${taddr:04X}", name)
            if kind != "local":
                off = taddr - (here + 2)
                if off < -128 or off > 127:
                    self.report(path, lineno, f"{fn} at ${here:04X}: ${taddr:04X} is out of a branch's reach", name)
        return {"start": start, "labels": labels, "dispatch": dispatch}

    def check_bare(self, path, lineno, name, fn, args):
        """A memory operand written as a number where the byte has a name."""
        m = HELPER_RE.match(fn)
        if fn in MACROS or not m or m.group(2) in (None, "imm", "acc"):
            return
        v = parse_int(self.split_args(args)[0])
        if v is not None and v in self.named:
            self.report(path, lineno, f"{fn}(0x{v:X}): the byte has a name, {self.named[v]}", name)

    @staticmethod
    def after_condition(code):
        """The statement after `if (...)`, or None."""
        m = re.match(r"^if\s*\(", code)
        if not m:
            return None
        depth = 1
        for j in range(m.end(), len(code)):
            if code[j] == "(":
                depth += 1
            elif code[j] == ")":
                depth -= 1
                if depth == 0:
                    return code[j + 1:].strip()
        return None

    @staticmethod
    def split_statements(code):
        out, depth, cur = [], 0, ""
        for ch in code:
            if ch == "(":
                depth += 1
            elif ch == ")":
                depth -= 1
            if ch == ";" and depth == 0:
                out.append(cur)
                cur = ""
            else:
                cur += ch
        if cur.strip():
            out.append(cur)
        return out

    def instruction(self, fn, args, cmt, local):
        """(mnemonic, length, kind, operand) of a helper or macro, or None."""
        if fn in MACROS:
            mnem, length, kind = MACROS[fn]
            return (mnem, length, kind, args)
        m = HELPER_RE.match(fn)
        if not m:
            return None
        op, mode = m.group(1), m.group(2)
        if mode is None:
            if op not in IMPLIED:
                return None
            mode = "imp"
        if op.upper() not in MNEMONICS:
            return None
        return (op.upper(), MODE_LEN[mode], "mode:" + mode, args)

    @staticmethod
    def comment_mode(operand):
        """Addressing mode and value of a comment's operand."""
        operand = operand.strip()
        pats = [
            (r"#\$([0-9A-Fa-f]{1,2})\b", "imm", 16), (r"#(\d+)\b", "imm", 10),
            (r"\(\$([0-9A-Fa-f]{2}),\s*X\)", "indx", 16), (r"\(\$([0-9A-Fa-f]{2})\),\s*Y\b", "indy", 16),
            (r"\(\$([0-9A-Fa-f]{4})\)", "ind", 16),
            (r"\$([0-9A-Fa-f]{4}),\s*X\b", "absx", 16), (r"\$([0-9A-Fa-f]{4}),\s*Y\b", "absy", 16),
            (r"\$([0-9A-Fa-f]{2}),\s*X\b", "zpx", 16), (r"\$([0-9A-Fa-f]{2}),\s*Y\b", "zpy", 16),
            (r"\$([0-9A-Fa-f]{4})\b", "abs", 16), (r"\$([0-9A-Fa-f]{2})\b", "zp", 16),
            (r"A\b", "acc", None),
        ]
        for pat, mode, base in pats:
            m = re.match(pat, operand)
            if m:
                return mode, (int(m.group(1), base) if base else None)
        return "imp", None

    def from_comment(self, cmt):
        m = COMMENT_RE.match(cmt)
        if not m or m.group(2) not in MNEMONICS:
            return None
        mnem = m.group(2)
        mode, _ = self.comment_mode(m.group(3))
        if mnem in BRANCHES:
            return (mnem, 2, None, "")
        if mnem in ("JSR", "JMP"):
            return (mnem, 3, None, "")
        return (mnem, MODE_LEN.get(mode, 3), None, "")

    def check_comment(self, path, lineno, name, here, fn, args, mnem, cmt, local):
        m = COMMENT_RE.match(cmt)
        if not m:
            return
        caddr, cmn, rest = int(m.group(1), 16), m.group(2), m.group(3)
        if cmn not in MNEMONICS:
            return
        if caddr != here:
            self.report(path, lineno, f"{fn} stands at ${here:04X}, its comment says ${caddr:04X}", name)
        if mnem is not None and cmn != mnem:
            self.report(path, lineno, f"{fn} is {mnem}, its comment says {cmn}", name)
            return
        cmode, cval = self.comment_mode(rest)
        parts = [a.strip() for a in self.split_args(args)]
        hm = HELPER_RE.match(fn)
        if fn not in MACROS and hm:
            mode = hm.group(2) or "imp"
            if mode == "imp" and cmode == "acc":
                cmode = "imp"
            if mode == "acc" and cmode == "imp":
                cmode = "acc"
            if cmode != mode:
                self.report(path, lineno, f"{fn} is mode {mode}, its comment says {cmode}", name)
                return
            if cval is not None and parts and parts[0]:
                v = self.value(parts[0], local)
                if v is not None and v != cval:
                    self.report(path, lineno, f"{fn}({parts[0]}) is ${v:0{2 if mode in ('imm','zp','zpx','zpy','indx','indy') else 4}X}, its comment says ${cval:X}", name)
            return
        # Macros: compare the target where it is written as a number or name.
        target = None
        if fn in ("JSR", "JMP", "JMP_PUSHED_RET"):
            fm = re.fullmatch(r"func_([0-9A-F]{4})(?:_b\d+)?", parts[0]) if parts else None
            target = int(fm.group(1), 16) if fm else None
        elif fn in ("JSR_ADDR", "JMP_ADDR", "JMP_IND", "JMP_IND_PUSHED_RET") or fn.endswith("_OUT") or fn.endswith("_OUT_BACK"):
            target = self.value(parts[0], local) if parts else None
        elif fn == "FAR_CALL":
            target = 0xF859
            fm = re.fullmatch(r"func_([0-9A-F]{4})(?:_b\d+)?", parts[1]) if len(parts) > 1 else None
            db = re.search(r"\.db\s+\$?([0-9A-Fa-f]+)", rest)
            dw = re.search(r"\.dw\s+\$([0-9A-Fa-f]{4})", rest)
            bank = self.value(parts[0], local) if parts else None
            if db and bank is not None:
                cb = int(db.group(1), 16 if "$" in db.group(0) else 10)
                if cb != bank:
                    self.report(path, lineno, f"FAR_CALL maps bank {bank}, its comment says {cb}", name)
            bm = re.fullmatch(r"func_[0-9A-F]{4}_b(\d+)", parts[1]) if len(parts) > 1 else None
            if bm and bank is not None and int(bm.group(1)) != bank:
                self.report(path, lineno, f"FAR_CALL maps bank {bank} for a routine of bank {bm.group(1)}", name)
            if dw and fm and int(dw.group(1), 16) != int(fm.group(1), 16) - 1:
                self.report(path, lineno, f"FAR_CALL calls ${fm.group(1)}, its comment's word is ${dw.group(1)}", name)
        elif fn.endswith("_BACK_ENTRY"):
            target = self.value(parts[2], local) if len(parts) > 2 else None
        elif fn in MACROS and MACROS[fn][2] in ("fwd", "back", "local"):
            lm = re.fullmatch(r"L_([0-9A-F]{4})", parts[0]) if parts else None
            target = int(lm.group(1), 16) if lm else None
        if fn in ("JMP_IND", "JMP_IND_PUSHED_RET"):
            if cmode != "ind":
                self.report(path, lineno, f"{fn} is JMP (ind), its comment says {cmode}", name)
                return
        if target is not None and cval is not None and target != cval:
            self.report(path, lineno, f"{fn} goes to ${target:04X}, its comment says ${cval:04X}", name)

    @staticmethod
    def split_args(args):
        out, depth, cur = [], 0, ""
        for ch in args:
            if ch == "(":
                depth += 1
            elif ch == ")":
                depth -= 1
            if ch == "," and depth == 0:
                out.append(cur)
                cur = ""
            else:
                cur += ch
        out.append(cur)
        return out


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    allow = set()
    files = []
    i = 0
    while i < len(argv):
        a = argv[i]
        if a == "--root" and i + 1 < len(argv):
            root = os.path.abspath(argv[i + 1])
            i += 2
            continue
        if a == "--allow" and i + 1 < len(argv):
            with open(argv[i + 1], encoding="utf-8") as f:
                allow = {ln.split("#")[0].strip() for ln in f if ln.split("#")[0].strip()}
            i += 2
            continue
        files.append(os.path.abspath(a))
        i += 1
    if not files:
        for d, _, names in os.walk(os.path.join(root, "game")):
            files += [os.path.join(d, nm) for nm in sorted(names) if nm.endswith(".cpp")]
        files.sort()
    ck = Checker(root, allow)
    for f in files:
        ck.check_file(f)
    summary = f"listing check: {len(files)} files, {ck.errors} mismatches"
    if ck.allowed:
        summary += f", {ck.allowed} allowed"
    print(summary)
    return 1 if ck.errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
