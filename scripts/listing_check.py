#!/usr/bin/env python3
"""Listing check of the translated routines.

Walks every translated body under game/ (functions named func_XXXX,
func_XXXX_bN or body_XXXX, XXXX the 6502 address of their first
instruction), computes the address of every instruction from the 6502
instruction lengths of the helpers and macros it calls, and compares it with

  * every label L_XXXX (the address of the next instruction),
  * every per-line comment `// XXXX  MNE operand ...` (address, mnemonic,
    addressing mode and, where the operand resolves, its value; an
    accumulator instruction's operand is written A, and an operand written
    as `?` is a mismatch),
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
  macros and their _BACK/_OUT/_OUT_BACK/_BACK_ENTRY forms (2 bytes), JSR, JSR_PLACE,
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

  Bytes of another body inside a body: a comment line

      // code $XXXX: N bytes of func_YYYY

  says that the code goes on after N bytes that are whole instructions of
  func_YYYY, translated there.

Operands are constant expressions over literals and the names of
game/ram.h, runtime/nes_regs.h, the subsystem headers under game/ and the
file itself; one that does not resolve where a comment states its value is
a mismatch (an operand computed at run time, a call, is counted apart). A
branch to a label that is not an address (L_tail) is checked against its
comment's target; a label whose next statement calls another body
(`body_EBE1(0xEBE1);`) stands for that address. A back edge whose entry
condition decides between staying in the body and leaving it
(`BNE_BACK_ENTRY(entry <= 0xC104, L_C104, 0xC104)`, or an alternative
`if (entry == ...) JMP_LOCAL(...)`) must stay for every entry at or before
its target and leave for every entry after it.

Across all files of one bank (a body's bank: its _bN suffix, bank 15 from
$C000, else the bank of its file's _bN entries):
  * two instructions or tables that share a byte are a mismatch, unless they
    are the same instruction at the same address (same mnemonic, length and
    operand), the same table, or one of them is commented as running inside
    the other (a comment on its line or above its function saying that an
    operand or table byte "executes as" an instruction);
  * a body whose instruction runs over the start of another routine, entry
    or table that no code translates is a mismatch, and so is a body whose
    last instruction falls through into bytes nothing translates;
  * with --entries FILE, every name listed there (func_XXXX, func_XXXX_bN)
    must be defined, at the first byte of an instruction of its bank;
  * the uncovered bytes of each code bank are counted, and with --map
    printed as ranges; the ranges that no instruction reads at a fixed
    address and that do not run to the bank's end are listed as untranslated.

Exit status 0 when everything fits; otherwise every mismatch is printed as
`file:line: message` and the status is 1. Usage:
    listing_check.py [--root DIR] [--allow FILE] [--entries FILE] [--map] [files...]
The allow file lists `func_or_body_name` lines whose mismatches are reported
but not counted (an overlap counts for either body).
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
    "JSR_PLACE": ("JSR", 3, "call"),  # a JSR that names its wait place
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
ELSEWHERE_RE = re.compile(r"^\s*//\s*code\s+\$([0-9A-Fa-f]{4})\s*:\s*(\d+)\s+bytes?\s+of\s+((?:func|body)_[0-9A-F]{4}(?:_b\d+)?)\b")
CONST_RE = re.compile(r"constexpr\s+uint(?:8|16)_t\s+([A-Z_][A-Z0-9_]*)\s*=\s*(0[xX][0-9A-Fa-f]+|\d+)\s*;")
CONST_EXPR_RE = re.compile(r"constexpr\s+(?:uint(?:8|16)_t|int|unsigned)\s+([A-Z_][A-Z0-9_]*\s*=[^;{}]+?)\s*;")
TOKEN_RE = re.compile(r"\s*(0[xX][0-9A-Fa-f]+[uU]?|\d+[uU]?|[A-Za-z_][A-Za-z0-9_]*|<<|>>|<=|>=|==|!=|&&|\|\||[-+*/%&|^~()<>!?:])")
CAST_RE = re.compile(r"\(\s*(?:uint8_t|uint16_t|int|unsigned)\s*\)|static_cast<\s*(?:uint8_t|uint16_t|int|unsigned)\s*>")
# A comment that says code runs inside another instruction's operand.
TRICK_RE = re.compile(r"(?:operand|table) bytes? .*\bexecutes? as\b|\bruns inside the operand\b", re.I)
BANK_SUFFIX_RE = re.compile(r"_b(\d+)$")


def eval_expr(expr, names):
    """Value of a C++ constant expression over integer literals and the
    names in `names` (casts are dropped), or None when a name is unknown or
    the text is not such an expression."""
    text = CAST_RE.sub(" ", expr).strip()
    if not text:
        return None
    out, pos = [], 0
    while pos < len(text):
        m = TOKEN_RE.match(text, pos)
        if not m:
            return None
        tok = m.group(1)
        pos = m.end()
        if re.fullmatch(r"0[xX][0-9A-Fa-f]+[uU]?", tok):
            out.append(str(int(tok.rstrip("uU"), 16)))
        elif re.fullmatch(r"\d+[uU]?", tok):
            out.append(str(int(tok.rstrip("uU"))))
        elif re.fullmatch(r"[A-Za-z_]\w*", tok):
            if tok not in names or names[tok] is None:
                return None
            out.append(str(names[tok]))
        else:
            out.append({"&&": " and ", "||": " or ", "!": " not ", "/": "//"}.get(tok, tok))
    py = " ".join(out)
    if "?" in py or ":" in py or "not =" in py.replace(" ", ""):
        return None
    try:
        v = eval(compile(py, "<operand>", "eval"), {"__builtins__": {}}, {})  # noqa: S307 (tokens checked above)
    except Exception:  # noqa: BLE001
        return None
    if isinstance(v, bool):
        return int(v)
    return v if isinstance(v, int) else None


def parse_int(s):
    s = s.strip()
    if re.fullmatch(r"0[xX][0-9A-Fa-f]+", s):
        return int(s, 16)
    if re.fullmatch(r"\d+", s):
        return int(s)
    return None


class Checker:
    def __init__(self, root, allow, entries=None):
        self.root = root
        self.allow = allow
        self.errors = 0
        self.allowed = 0
        self.consts = {}
        self.named = {}       # address -> its first name in the shared headers
        self.records = []     # one dict per instruction (see check_body)
        self.tables = []      # (bank, address, length, path, line, owner)
        self.elsewhere = []   # bytes a body passes over: another body's code
        self.bodies = []      # one dict per body or function (see check_body)
        self.defined = {}     # func name -> (path, line)
        self.any_labels = {}  # (path, body, label) -> address, for every label
        self.entries = entries or []  # (name, line) of the entry list
        self.unresolved = 0
        self.checked_operands = 0
        self.runtime_operands = 0
        self.data_refs = {}   # bank -> addresses that code reads as data
        self.cur_bank = None
        shared = ("game/ram.h", "runtime/nes_regs.h", "game/kernel/mmc1_regs.h")
        for rel in shared:
            self.load_consts(os.path.join(root, rel), shared=True)
        # Subsystem headers: their names resolve operands (not the bare-address rule).
        for d, _, names in sorted(os.walk(os.path.join(root, "game"))):
            for nm in sorted(names):
                full = os.path.join(d, nm)
                if nm.endswith(".h") and os.path.relpath(full, root) not in shared:
                    self.load_consts(full, shared=False)

    def load_consts(self, path, shared):
        try:
            with open(path, encoding="utf-8") as f:
                text = re.sub(r"//.*", "", f.read())
        except OSError:
            return
        for m in CONST_RE.finditer(text):
            if shared:
                self.named.setdefault(parse_int(m.group(2)), m.group(1))
        self.consts.update(self.define_consts(text, self.consts))

    @staticmethod
    def define_consts(text, known):
        """Constants of a text, in order, their values computed from the
        ones already known (a few passes for names defined further down)."""
        out = {}
        defs = []
        for m in CONST_EXPR_RE.finditer(text):
            for decl in Checker.split_args(m.group(1)):
                dm = re.fullmatch(r"\s*([A-Z_][A-Z0-9_]*)\s*=\s*(.+?)\s*", decl, re.S)
                if dm:
                    defs.append((dm.group(1), dm.group(2)))
        for _ in range(3):
            for name, expr in defs:
                if name in out:
                    continue
                v = eval_expr(expr, {**known, **out})
                if v is not None:
                    out[name] = v
        return out

    def value(self, expr, local):
        """Value of an operand: any constant expression over literals and
        the names of the shared headers, the subsystem headers and the file."""
        expr = expr.strip()
        v = parse_int(expr)
        if v is not None:
            return v
        names = dict(self.consts)
        names.update(local)
        return eval_expr(expr, names)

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
        local = self.define_consts(re.sub(r"//.*", "", "\n".join(lines)), self.consts)
        # The file's window bank: the bank its _bN entries name.
        banks = {}
        for ln in lines:
            for bm in re.finditer(r"\bvoid\s+func_[89AB][0-9A-F]{3}_b(\d+)\s*\(", ln):
                banks[int(bm.group(1))] = banks.get(int(bm.group(1)), 0) + 1
        self.file_bank = max(banks, key=banks.get) if banks else None
        bodies = {}   # name -> dict(start, labels{addr: line}, entries{value: label})
        entries = []  # (line, func name, addr, body name, arg)
        i = 0
        n = len(lines)
        while i < n:
            m = ENTRY_RE.match(lines[i])
            if m:
                entries.append((i + 1, m.group(1), int(m.group(2), 16), m.group(3), m.group(4)))
                self.defined.setdefault(m.group(1), (path, i + 1, int(m.group(2), 16), self.bank_of(m.group(1), int(m.group(2), 16))))
                i += 1
                continue
            m = FUNC_RE.match(lines[i])
            if m:
                end = self.find_end(lines, i)
                info = self.check_body(path, lines, i, end, m.group(1), int(m.group(2), 16), local)
                bodies[m.group(1)] = info
                if m.group(1).startswith("func_"):
                    self.defined.setdefault(m.group(1), (path, i + 1, int(m.group(2), 16), info["bank"]))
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

    def bank_of(self, name, addr):
        m = BANK_SUFFIX_RE.search(name)
        if m:
            return int(m.group(1))
        if addr >= 0xC000:
            return 15
        return self.file_bank

    @staticmethod
    def comment_above(lines, first):
        """The comment lines just above line `first` (a function's head)."""
        out = []
        j = first - 1
        while j >= 0 and lines[j].strip().startswith("//"):
            out.append(lines[j].strip())
            j -= 1
        return " ".join(reversed(out))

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
        bank = self.bank_of(name, start)
        self.cur_bank = bank
        above = self.comment_above(lines, first)
        trick_body = bool(TRICK_RE.search(above))
        recs = []        # this body's instruction records
        last_kind = None  # (mnemonic, kind, alternative) of the last instruction
        labels = {}      # addr -> True/False (fits)
        label_line = {}  # name -> (addr computed)
        dispatch = {}    # entry value -> label name
        branches = []    # (line, kind, target label or addr, pc)
        pending_alt = None  # mnemonic of an `if (...) MACRO;` alternative
        seen_code = False
        pending_label = None
        label_target = {}  # named label -> the address of the code it stands for
        for ln in range(first, last + 1):
            raw = lines[ln]
            text = raw if ln != first else FUNC_RE.match(raw).group(4)
            lineno = ln + 1
            t = TABLE_RE.match(text)
            if t:
                taddr = int(t.group(1), 16)
                if taddr != pc:
                    self.report(path, lineno, f"table ${taddr:04X}: the code before it ends at ${pc:04X}", name)
                self.tables.append({"bank": bank, "addr": taddr, "len": int(t.group(2)), "path": path,
                                    "line": lineno, "owner": name})
                pc = taddr + int(t.group(2))
                last_kind = ("table", None, False)
                continue
            t = ELSEWHERE_RE.match(text)
            if t:
                taddr = int(t.group(1), 16)
                if taddr != pc:
                    self.report(path, lineno, f"code ${taddr:04X}: the code before it ends at ${pc:04X}", name)
                self.elsewhere.append({"bank": bank, "addr": taddr, "len": int(t.group(2)), "path": path,
                                       "line": lineno, "owner": name, "of": t.group(3)})
                pc = taddr + int(t.group(2))
                last_kind = ("table", None, False)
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
                pending_label = am.group(1)
            elif pending_label is not None:
                # A named label standing for code of another body: the call
                # right after it says which address it stands for.
                cm = re.match(r"^(?:body|func)_([0-9A-F]{4})\w*\s*\(([^)]*)\)\s*;", code)
                if cm:
                    v = self.value(cm.group(2), local) if cm.group(2).strip() else None
                    label_target[pending_label] = v if v is not None else int(cm.group(1), 16)
                pending_label = None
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
            alt_cond = None
            if code.startswith("if"):
                rest = self.after_condition(code)
                if rest is not None and re.match(r"^[A-Z_]+\s*\(", rest):
                    alt_cond = code[code.index("(") + 1:len(code) - len(rest)].strip()[:-1]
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
                    if not COMMENT_RE.match(cmt):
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
                rec = {"path": path, "line": lineno, "addr": here, "len": length, "fn": fn, "args": args,
                       "mnem": mnem, "cmt": cmt, "owner": name, "bank": bank,
                       "trick": trick_body or bool(TRICK_RE.search(cmt))}
                self.records.append(rec)
                recs.append(rec)
                last_kind = (mnem, kind, alt)
                self.check_bare(path, lineno, name, fn, args)
                if cmt:
                    self.check_comment(path, lineno, name, here, fn, args, mnem, cmt, local)
                if kind in ("fwd", "back", "out", "outback", "backentry", "local"):
                    branches.append((lineno, kind, fn, args, here, mnem, alt_cond if alt else None, cmt))
                pc += length
                if alt:
                    pending_alt = (mnem, here)
        # Branch directions and reach.
        body_labels = {lab: a for (p_, b_, lab), a in self.any_labels.items() if p_ == path and b_ == name}
        entry_addrs = sorted({start} | {int(lab[2:], 16) for lab in dispatch.values()})
        entry_values = [(v, int(lab[2:], 16)) for v, lab in dispatch.items() if v is not None]
        entry_values.append((start, start))
        for lineno, kind, fn, args, here, mnem, cond, cmt in branches:
            parts = [a.strip() for a in self.split_args(args)]
            if kind in ("fwd", "back", "local"):
                lab = parts[0]
                taddr = label_target.get(lab, body_labels.get(lab))
                if taddr is None:
                    self.report(path, lineno, f"{fn}: label {lab} is not in this body", name)
                    continue
                if not re.fullmatch(r"L_[0-9A-F]{4}", lab):
                    # A label that is not an address: its comment says where it stands.
                    cm = COMMENT_RE.match(cmt)
                    cval = self.comment_mode(cm.group(3))[1] if cm else None
                    if cval is None:
                        self.report(path, lineno, f"{fn}({lab}): the comment gives no target address", name)
                    elif cval != taddr:
                        self.report(path, lineno, f"{fn}({lab}) goes to ${taddr:04X}, its comment says ${cval:04X}", name)
            elif kind == "backentry":
                lab = parts[1] if len(parts) > 1 else ""
                taddr = body_labels.get(lab)
                tv = self.value(parts[2], local) if len(parts) > 2 else None
                if taddr is None:
                    self.report(path, lineno, f"{fn}: label {lab} is not in this body", name)
                    continue
                if tv is None:
                    self.report(path, lineno, f"{fn}: address {parts[2] if len(parts) > 2 else ''} is not resolved", name)
                    continue
                if re.fullmatch(r"L_[0-9A-F]{4}", lab) and tv != int(lab[2:], 16):
                    self.report(path, lineno, f"{fn}: label {lab} and address ${tv:04X} differ", name)
                cond = parts[0]
            else:
                taddr = self.value(parts[0], local)
                if taddr is None:
                    self.report(path, lineno, f"{fn}: target {parts[0]} is not resolved", name)
                    continue
            if cond is not None and kind in ("back", "local", "backentry") and taddr <= here:
                self.check_inside(path, lineno, name, fn, cond, taddr, here, entry_values, local)
            if kind in ("back", "outback", "backentry") and taddr > here:
                self.report(path, lineno, f"{fn} at ${here:04X} goes forward to ${taddr:04X}", name)
            if kind in ("fwd", "out") and taddr <= here:
                self.report(path, lineno, f"{fn} at ${here:04X} goes back to ${taddr:04X}", name)
            if kind != "local":
                off = taddr - (here + 2)
                if off < -128 or off > 127:
                    self.report(path, lineno, f"{fn} at ${here:04X}: ${taddr:04X} is out of a branch's reach", name)
        info = {"start": start, "labels": labels, "dispatch": dispatch, "bank": bank, "end": pc,
                "recs": recs, "last": last_kind, "path": path, "line": first + 1, "name": name,
                "entries": entry_addrs}
        self.bodies.append(info)
        return info

    # -----------------------------------------------------------------------
    # Checks across all files of one bank.
    TERMINAL = {"RTS", "RTI", "JMP", "BRK"}
    BANK_RANGE = {5: (0x8000, 0xC000), 12: (0x8000, 0xC000), 14: (0x8000, 0xC000), 15: (0xC000, 0x10000)}

    def same_instruction(self, a, b):
        if a["addr"] != b["addr"] or a["len"] != b["len"] or a["mnem"] != b["mnem"]:
            return False
        ca, cb = COMMENT_RE.match(a["cmt"]), COMMENT_RE.match(b["cmt"])
        if ca and cb:
            return self.comment_mode(ca.group(3)) == self.comment_mode(cb.group(3))
        return True

    def rel(self, path):
        return os.path.relpath(path, self.root)

    def check_banks(self):
        items = {}  # bank -> [(start, end, record or table)]
        for r in self.records:
            if r["len"] == 0:
                continue
            if r["bank"] is None:
                self.report(r["path"], r["line"], f"{r['owner']}: the bank of this body is not known", r["owner"])
                continue
            items.setdefault(r["bank"], []).append((r["addr"], r["addr"] + r["len"], r))
        for t in self.tables:
            if t["bank"] is not None:
                items.setdefault(t["bank"], []).append((t["addr"], t["addr"] + t["len"], t))
        self.conflicts = 0
        self.conflict_places = set()
        self.covered = {}
        for bank, lst in sorted(items.items(), key=lambda kv: kv[0]):
            lst.sort(key=lambda x: (x[0], x[1]))
            active = []
            seen_pairs = set()
            cov = set()
            for start, end, it in lst:
                cov.update(range(start, end))
                active = [a for a in active if a[1] > start]
                for astart, aend, other in active:
                    if self.overlap_ok(other, it):
                        continue
                    pair = (other["owner"], it["owner"], other["addr"] if "fn" in other else -1)
                    if pair in seen_pairs:
                        continue
                    seen_pairs.add(pair)
                    self.conflicts += 1
                    self.conflict_places.add((bank, other["owner"], it["owner"]))
                    owner = other["owner"] if other["owner"] in self.allow else it["owner"]
                    self.report(it["path"], it["line"],
                                f"bank {bank}: {self.describe(it)} overlaps {self.describe(other)} "
                                f"({self.rel(other['path'])}:{other['line']})", owner)
                active.append((start, end, it))
            self.covered[bank] = cov
        self.check_extents()
        self.check_elsewhere(items)

    def check_elsewhere(self, items):
        """`// code $XXXX: N bytes of NAME`: those bytes are whole instructions
        of NAME, starting at $XXXX and ending at $XXXX + N."""
        for e in self.elsewhere:
            lo, hi = e["addr"], e["addr"] + e["len"]
            mine = [it for s_, e_, it in items.get(e["bank"], []) if "fn" in it and it["owner"] == e["of"]
                    and lo <= it["addr"] < hi]
            covered = set()
            for it in mine:
                covered.update(range(it["addr"], it["addr"] + it["len"]))
            if not mine or min(it["addr"] for it in mine) != lo or covered != set(range(lo, hi)):
                self.report(e["path"], e["line"], f"code ${lo:04X}-${hi - 1:04X}: not whole instructions of {e['of']}",
                            e["owner"])

    def overlap_ok(self, a, b):
        if a.get("trick") or b.get("trick"):
            return True
        if "fn" not in a or "fn" not in b:
            return "fn" not in a and "fn" not in b and a["addr"] == b["addr"] and a["len"] == b["len"]
        if a["trick"] or b["trick"]:
            return True
        return self.same_instruction(a, b)

    @staticmethod
    def describe(it):
        if "fn" in it:
            return f"{it['mnem'] or it['fn']} ${it['addr']:04X}-${it['addr'] + it['len'] - 1:04X} of {it['owner']}"
        return f"table ${it['addr']:04X}-${it['addr'] + it['len'] - 1:04X} of {it['owner']}"

    def stated_starts(self):
        """Per bank: every address a routine, an entry or a table starts at."""
        out = {}
        for b in self.bodies:
            if b["bank"] is not None:
                out.setdefault(b["bank"], set()).update(b["entries"])
        for nm, (_, _, addr, bank) in self.defined.items():
            if bank is not None:
                out.setdefault(bank, set()).add(addr)
        for t in self.tables:
            if t["bank"] is not None:
                out.setdefault(t["bank"], set()).add(t["addr"])
        for nm, _ in self.entries:
            a, bank = self.name_addr(nm)
            if a is not None:
                out.setdefault(bank, set()).add(a)
        return out

    @staticmethod
    def name_addr(nm):
        m = re.fullmatch(r"func_([0-9A-F]{4})(?:_b(\d+))?", nm)
        if not m:
            return None, None
        a = int(m.group(1), 16)
        return a, (int(m.group(2)) if m.group(2) else 15)

    def check_extents(self):
        """A body that runs over the start of another routine or table, or
        whose last instruction runs on into bytes nothing translates."""
        starts = self.stated_starts()
        self.record_starts = {}
        for r in self.records:
            if r["bank"] is not None and r["len"]:
                self.record_starts.setdefault(r["bank"], set()).add(r["addr"])
        for b in self.bodies:
            if b["bank"] is None or not b["recs"]:
                continue
            bounds = {r["addr"] for r in b["recs"]} | {b["end"]}
            bounds |= {t["addr"] for t in self.tables if t["owner"] == b["name"] and t["path"] == b["path"]}
            lst = sorted(starts.get(b["bank"], ()))
            inside = [x for x in lst if b["start"] < x < b["end"] and x not in bounds]
            for x in inside:
                if x in self.record_starts.get(b["bank"], ()):
                    continue  # code stands there: the overlap is reported
                span = [r for r in b["recs"] if r["addr"] < x < r["addr"] + r["len"]]
                if not span or span[0]["trick"]:
                    continue  # inside a table or a byte the body passes over, or a commented trick
                r = span[0]
                self.report(r["path"], r["line"],
                            f"{b['name']} runs over ${x:04X}, where a routine or table starts "
                            f"({self.describe(r)})", b["name"])
            mnem, kind, alt = b["last"] if b["last"] else (None, None, False)
            if mnem in self.TERMINAL or mnem in ("table", None):
                continue  # it ends in a jump, a return or data
            nxt = [x for x in lst if x >= b["end"]]
            n = nxt[0] if nxt else None
            if n != b["end"] and b["end"] not in self.covered.get(b["bank"], ()):
                last = b["recs"][-1]
                where = f"${n:04X}" if n is not None else "the end of the bank"
                self.report(last["path"], last["line"],
                            f"{b['name']} stops short of {where}: its last instruction "
                            f"runs on into ${b['end']:04X}, which nothing translates", b["name"])

    def check_entries(self):
        """Every listed entry is defined, at an instruction of its bank."""
        starts = {}
        for r in self.records:
            if r["bank"] is not None and r["len"]:
                starts.setdefault(r["bank"], set()).add(r["addr"])
        for nm, line in self.entries:
            a, bank = self.name_addr(nm)
            if nm not in self.defined and not (a is None and self.vector_defined(nm)):
                self.report_entry(line, f"entry {nm} is not defined")
            elif a is not None and a not in starts.get(bank, ()):
                path, ln, _, _ = self.defined[nm]
                self.report(path, ln, f"entry {nm}: no instruction of bank {bank} starts at ${a:04X}", nm)

    def vector_defined(self, nm):
        return nm in self.defined

    def report_entry(self, line, msg):
        self.errors += 1
        print(f"{self.entries_file}:{line}: {msg}")

    def print_map(self, full):
        """Uncovered byte ranges of each code bank."""
        self.gaps = {}
        self.untranslated = {}
        for bank, (lo, hi) in sorted(self.BANK_RANGE.items()):
            cov = self.covered.get(bank, set())
            gaps, a = [], lo
            while a < hi:
                if a in cov:
                    a += 1
                    continue
                b = a
                while b < hi and b not in cov:
                    b += 1
                gaps.append((a, b - 1))
                a = b
            self.gaps[bank] = gaps
            total = sum(e - s + 1 for s, e in gaps)
            print(f"bank {bank}: {len([1 for _ in cov if lo <= _ < hi])} bytes translated, "
                  f"{total} uncovered in {len(gaps)} ranges")
            refs = self.data_refs.get(bank, set())
            for s, e in gaps:
                # Data: a range the code reads (a table), or one at the end of the bank.
                data = e == hi - 1 or any(s <= r <= e for r in refs)
                if full:
                    print(f"  ${s:04X}-${e:04X}  {e - s + 1}{'  data' if data else ''}")
                if not data:
                    self.untranslated.setdefault(bank, []).append((s, e))
        parts = []
        for bank in (14, 12, 5, 15):
            if self.untranslated.get(bank):
                parts.append(f"bank {bank} " + ", ".join(
                    f"${s:04X}" if s == e else f"${s:04X}-${e:04X}" for s, e in self.untranslated[bank]))
        print("untranslated (no routine and no table reads them): " + "; ".join(parts))

    def check_inside(self, path, lineno, name, fn, cond, taddr, here, entry_values, local):
        """A back edge that stays in the body for some entries and leaves it
        for others: it must stay for every entry at or before its target and
        leave for every entry after it (an entry at the target may do either)."""
        for v, eaddr in entry_values:
            if eaddr > here:
                continue  # this entry never reaches the branch
            names = dict(self.consts)
            names.update(local)
            names["entry"] = v
            inside = eval_expr(cond, names)
            if inside is None:
                self.report(path, lineno, f"{fn}: condition '{cond}' is not resolved for entry ${eaddr:04X}", name)
                return
            if inside and eaddr > taddr:
                self.report(path, lineno, f"{fn}: entered at ${eaddr:04X} it stays in the body for ${taddr:04X}, before its entry", name)
            elif not inside and eaddr < taddr:
                self.report(path, lineno, f"{fn}: entered at ${eaddr:04X} it leaves the body for ${taddr:04X}, inside its own code", name)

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
    def split_top(text, sep):
        """Splits text at each sep outside parentheses; the last part is kept even when empty."""
        out, depth, cur = [], 0, ""
        for ch in text:
            if ch == "(":
                depth += 1
            elif ch == ")":
                depth -= 1
            if ch == sep and depth == 0:
                out.append(cur)
                cur = ""
            else:
                cur += ch
        out.append(cur)
        return out

    @staticmethod
    def split_statements(code):
        out = Checker.split_top(code, ";")
        if not out[-1].strip():
            out.pop()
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
        if rest.startswith("?"):
            self.report(path, lineno, f"{fn}: its comment's operand is '?' (write it; A for the accumulator)", name)
            return
        cmode, cval = self.comment_mode(rest)
        parts = [a.strip() for a in self.split_args(args)]
        hm = HELPER_RE.match(fn)
        if fn not in MACROS and hm:
            mode = hm.group(2) or "imp"
            if mode == "imp" and cmode == "acc":
                cmode = "imp"
            if cmode != mode:
                self.report(path, lineno, f"{fn} is mode {mode}, its comment says {cmode}", name)
                return
            if cval is not None and parts and parts[0]:
                v = self.value(parts[0], local)
                if v is None and re.search(r"\b[a-z_]\w*\s*\(", parts[0]):
                    self.runtime_operands += 1  # computed at run time from the cartridge
                    return
                self.checked_operands += 1
                if v is not None and mode in ("abs", "absx", "absy") and v >= 0x8000:
                    self.data_refs.setdefault(self.cur_bank, set()).add(v)
                if v is None:
                    self.report(path, lineno, f"{fn}({parts[0]}): the operand is not resolved", name)
                elif v != cval:
                    self.report(path, lineno, f"{fn}({parts[0]}) is ${v:0{2 if mode in ('imm','zp','zpx','zpy','indx','indy') else 4}X}, its comment says ${cval:X}", name)
            return
        # Macros: compare the target where it is written as a number or name.
        target = None
        if fn in ("JSR", "JSR_PLACE", "JMP", "JMP_PUSHED_RET"):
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
        if target is None and cval is not None and parts and parts[0] and fn not in ("FAR_CALL",) \
                and MACROS.get(fn, (None, 0, None))[2] in ("addr", "ind", "out", "outback"):
            self.report(path, lineno, f"{fn}({parts[0]}): the target is not resolved", name)
        if target is not None and cval is not None and target != cval:
            self.report(path, lineno, f"{fn} goes to ${target:04X}, its comment says ${cval:04X}", name)

    @staticmethod
    def split_args(args):
        return Checker.split_top(args, ",")


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    allow = set()
    files = []
    entries_file = None
    show_map = False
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
        if a == "--entries" and i + 1 < len(argv):
            entries_file = os.path.abspath(argv[i + 1])
            i += 2
            continue
        if a == "--map":
            show_map = True
            i += 1
            continue
        files.append(os.path.abspath(a))
        i += 1
    if not files:
        for d, _, names in os.walk(os.path.join(root, "game")):
            files += [os.path.join(d, nm) for nm in sorted(names) if nm.endswith(".cpp")]
        files.sort()
    entries = []
    if entries_file:
        with open(entries_file, encoding="utf-8") as f:
            for k, ln in enumerate(f, 1):
                nm = ln.split("#")[0].strip()
                if nm:
                    entries.append((nm, k))
    ck = Checker(root, allow, entries)
    ck.entries_file = os.path.relpath(entries_file, root) if entries_file else ""
    for f in files:
        ck.check_file(f)
    ck.check_banks()
    ck.check_entries()
    ck.print_map(show_map)
    summary = (f"listing check: {len(files)} files, {len(ck.records)} instructions, "
               f"{ck.checked_operands} operands resolved, {ck.conflicts} overlaps, "
               f"{len(entries)} listed entries, {ck.errors} mismatches")
    if ck.allowed:
        summary += f", {ck.allowed} allowed"
    print(summary)
    return 1 if ck.errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
