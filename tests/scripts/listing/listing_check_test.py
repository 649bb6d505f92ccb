#!/usr/bin/env python3
"""Cases of the listing checker: a body that fits, and one fault per case.

Usage: listing_check_test.py path/to/listing_check.py
"""
import os
import subprocess
import sys
import tempfile

CHECKER = sys.argv[1]

RAM_H = """#pragma once
#include <cstdint>
constexpr uint16_t MAP_AREA = 0x0024;
constexpr uint16_t STAGE_INDEX = 0x0435;
"""

# Every construct the checker must follow, laid out at the right addresses.
GOOD = r"""
#include "game/ram.h"
constexpr uint16_t AREA_TABLE = 0xC130;
static void body_C100(uint16_t entry) {
    switch (entry) {
    case 0xC104: goto L_C104;
    default: break;
    }
    lda_imm(0x00);         // C100  LDA #$00
    ldx_imm(0x08);         // C102  LDX #$08
L_C104:
    dex();                 // C104  DEX
    sta_absx(0x0300);      // C105  STA $0300,X
    BNE_BACK(L_C104);      // C108  BNE $C104
    lda_zp(MAP_AREA);      // C10A  LDA $24
    BEQ(L_C113);           // C10C  BEQ $C113
    asl_acc();             // C10E  ASL A
    lda_absy(AREA_TABLE);  // C10F  LDA $C130,Y
    RTS();                 // C112  RTS
L_C113:
    FAR_CALL(12, func_8242_b12);  // C113  JSR $F859 .db 12 .dw $8241
    sta_abs(STAGE_INDEX + 1);     // C119  STA $0436
    lda_indy(0x02);        // C11C  LDA ($02),Y
    if (entry == 0xC100) JMP_LOCAL(L_C104);  // C11E  JMP $C104
    JMP(func_C104);
    // table $C121: 14 bytes
    RTS();                 // C12F  RTS          (code after a table)
}
void func_C100() { ENTER(func_C100); body_C100(0xC100); }
void func_C104() { ENTER(func_C104); body_C100(0xC104); }

void func_C130() {
    ENTER(func_C130);
    JSR(func_C100);        // C130  JSR $C100
    JMP_IND(0x00E8);       // C133  JMP ($00E8)
}
"""

# (name, replaced text, replacement, expected text in the output)
FAULTS = [
    ("length", "lda_zp(MAP_AREA);      // C10A", "lda_abs(MAP_AREA);     // C10A",
     "lda_abs is mode abs, its comment says zp"),
    ("address", "// C10E  ASL A", "// C10F  ASL A", "asl_acc stands at $C10E, its comment says $C10F"),
    ("mnemonic", "// C104  DEX", "// C104  INX", "dex is DEX, its comment says INX"),
    ("operand", "lda_zp(MAP_AREA);      // C10A  LDA $24", "lda_zp(MAP_AREA);      // C10A  LDA $25",
     "its comment says $25"),
    ("label", "    asl_acc();             // C10E  ASL A\n", "    asl_acc();             // C10E  ASL A\n    nop();\n",
     "label L_C113 stands at $C114"),
    ("entry", "case 0xC104: goto L_C104;", "case 0xC104: goto L_C113;", "entry func_C104 starts body_C100 at $C113"),
    ("direction", "BEQ(L_C113);           // C10C", "BEQ_BACK(L_C113);      // C10C", "goes forward"),
    ("table", "// table $C121: 14 bytes", "// table $C122: 13 bytes", "table $C122: the code before it ends at $C121"),
    ("table length", "// table $C121: 14 bytes", "// table $C121: 13 bytes", "RTS stands at $C12E, its comment says $C12F"),
    ("far bank", "FAR_CALL(12, func_8242_b12);", "FAR_CALL(14, func_8242_b12);", "FAR_CALL maps bank 14"),
    ("far word", ".dw $8241", ".dw $8242", "its comment's word is $8242"),
    ("jsr target", "JSR(func_C100);        // C130", "JSR(func_C104);        // C130", "JSR goes to $C104"),
    ("named wait target", "JSR(func_C100);        // C130", "JSR_PLACE(func_C104, 1);  // C130",
     "JSR_PLACE goes to $C104"),
    ("named wait length", "JSR(func_C100);        // C130", "JSR_PLACE(func_C100, 1);  // C130\n    nop();",
     "JMP_IND stands at $C134"),
    ("alternative", "    JMP(func_C104);\n", "    RTS();\n", "alternative RTS of the JMP at $C11E"),
    ("bare address", "lda_zp(MAP_AREA);      // C10A", "lda_zp(0x24);          // C10A",
     "the byte has a name, MAP_AREA"),
    ("jmp ind", "// C133  JMP ($00E8)", "// C133  JMP $00E8", "JMP_IND is JMP (ind)"),
    ("operand left as ?", "// C10E  ASL A", "// C10E  ASL ?", "asl_acc: its comment's operand is '?'"),
    ("accumulator without A", "// C10E  ASL A", "// C10E  ASL", "asl_acc is mode acc, its comment says imp"),
]

# Two files of one window bank, checked together: a shared return, an
# instruction whose operand byte runs as code, a label standing for another
# body's code, an operand named by a subsystem header's expression, and the
# list of entries that must exist.
BANK_H = """#pragma once
#include "game/ram.h"
constexpr uint16_t STAGE_NEXT = STAGE_INDEX + 1;
void func_8000_b14();
"""

BANK_A = r"""
#include "game/t/t.h"
static void body_8010(uint16_t entry);
static void body_8000(uint16_t entry) {
    switch (entry) {
    case 0x8004: goto L_8004;
    default: break;
    }
    lda_imm(0x01);          // 8000  LDA #$01
    ldx_imm(0x03);          // 8002  LDX #$03
L_8004:
    dex();                  // 8004  DEX
    BNE_BACK_ENTRY(entry <= 0x8004, L_8004, 0x8004);  // 8005  BNE $8004
    cmp_imm(0x60);          // 8007  CMP #$60
    BNE(L_tail);            // 8009  BNE $8010
    RTS();                  // 800B  RTS
    // table $800C: 4 bytes
    // code $8010: 6 bytes of body_8010
L_tail:
    body_8010(0x8010);      // the code at $8010 is another body's
    return;
}
void func_8000_b14() { ENTER(func_8000_b14); body_8000(0x8000); }
void func_8004_b14() { ENTER(func_8004_b14); body_8000(0x8004); }

// The operand byte $60 of the compare at $8007 executes as an RTS.
void func_8008_b14() {
    ENTER(func_8008_b14);
    RTS();                  // 8008  RTS
}
"""

BANK_B = r"""
#include "game/t/t.h"
static void body_8010(uint16_t entry) {
    lda_zp(MAP_AREA);       // 8010  LDA $24
    sta_abs(STAGE_NEXT);    // 8012  STA $0436
    RTS();                  // 8015  RTS
}
void func_8010_b14() { ENTER(func_8010_b14); body_8010(0x8010); }

// The return at $800B, entered on its own.
void func_800B_b14() {
    ENTER(func_800B_b14);
    RTS();                  // 800B  RTS
}
"""

ENTRIES = "# entries\nfunc_8000_b14\nfunc_8004_b14\nfunc_8008_b14\nfunc_800B_b14\nfunc_8010_b14\n"

# (name, file, replaced text, replacement, expected text in the output)
BANK_FAULTS = [
    ("overlap", "b", "    RTS();                  // 800B  RTS\n", "    lda_imm(0x00);          // 800B  LDA #$00\n    RTS();                  // 800D  RTS\n",
     "LDA $800B-$800C of func_800B_b14 overlaps RTS $800B-$800B of body_8000"),
    ("operand trick without its comment", "a", "// The operand byte $60 of the compare at $8007 executes as an RTS.\n", "",
     "RTS $8008-$8008 of func_8008_b14 overlaps CMP $8007-$8008 of body_8000"),
    ("runs over a table", "b", "    RTS();                  // 800B  RTS\n", "    lda_abs(0x0300);        // 800B  LDA $0300\n",
     "func_800B_b14 runs over $800C, where a routine or table starts"),
    ("stops short", "b", "    RTS();                  // 8015  RTS\n", "",
     "body_8010 stops short of the end of the bank: its last instruction runs on into $8015"),
    ("header expression", "b", "// 8012  STA $0436", "// 8012  STA $0437", "sta_abs(STAGE_NEXT) is $0436, its comment says $437"),
    ("unresolved operand", "b", "sta_abs(STAGE_NEXT);    // 8012", "sta_abs(STAGE_LAST);    // 8012",
     "sta_abs(STAGE_LAST): the operand is not resolved"),
    ("inside condition", "a", "entry <= 0x8004, L_8004", "entry == 0x8004, L_8004",
     "entered at $8000 it leaves the body for $8004"),
    ("named label", "a", "// 8009  BNE $8010", "// 8009  BNE $8011", "BNE(L_tail) goes to $8010, its comment says $8011"),
    ("named label missing", "a", "    BNE(L_tail);            // 8009", "    BNE(L_end);             // 8009",
     "label L_end is not in this body"),
    ("bytes of another body", "a", "// code $8010: 6 bytes of body_8010", "// code $8010: 4 bytes of body_8010",
     "code $8010-$8013: not whole instructions of body_8010"),
    ("entry missing", "e", "func_8010_b14\n", "func_8010_b14\nfunc_8020_b14\n", "entry func_8020_b14 is not defined"),
]


def run(src, extra=(), bank=None):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "game", "t"))
        with open(os.path.join(root, "game", "ram.h"), "w") as f:
            f.write(RAM_H)
        files = {"t.cpp": src} if src is not None else {}
        if bank:
            files.update({"t.h": BANK_H, "a.cpp": bank["a"], "b.cpp": bank["b"]})
            with open(os.path.join(root, "entries.txt"), "w") as f:
                f.write(bank["e"])
            extra = (*extra, "--entries", os.path.join(root, "entries.txt"))
        for nm, text in files.items():
            with open(os.path.join(root, "game", "t", nm), "w") as f:
                f.write(text)
        p = subprocess.run([sys.executable, CHECKER, "--root", root, *extra],
                           capture_output=True, text=True)
        return p.returncode, p.stdout + p.stderr


def main():
    failed = 0
    rc, out = run(GOOD)
    if rc != 0:
        print("the good body fails:\n" + out)
        failed += 1
    if "0 mismatches" not in out:
        print("unexpected output for the good body:\n" + out)
        failed += 1
    for name, old, new, want in FAULTS:
        if old not in GOOD:
            print(f"case {name}: fixture text not found")
            failed += 1
            continue
        rc, out = run(GOOD.replace(old, new, 1))
        if rc == 0 or want not in out or "t.cpp:" not in out:
            print(f"case {name}: expected a failure with '{want}', got rc={rc}:\n{out}")
            failed += 1
    # One bank over two files: it fits, and the map shows what is left.
    good_bank = {"a": BANK_A, "b": BANK_B, "e": ENTRIES}
    rc, out = run(None, ("--map",), bank=good_bank)
    if rc != 0 or "0 mismatches" not in out or "$8016-$BFFF" not in out or "0 overlaps" not in out:
        print("the good bank fails:\n" + out)
        failed += 1
    for name, which, old, new, want in BANK_FAULTS:
        if old not in good_bank[which]:
            print(f"case {name}: fixture text not found")
            failed += 1
            continue
        bank = dict(good_bank)
        bank[which] = bank[which].replace(old, new, 1)
        rc, out = run(None, bank=bank)
        if rc == 0 or want not in out:
            print(f"case {name}: expected a failure with '{want}', got rc={rc}:\n{out}")
            failed += 1
    # The allow list reports but does not fail.
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("body_C100\n")
        allow = f.name
    try:
        rc, out = run(GOOD.replace("// C104  DEX", "// C104  INX"), ("--allow", allow))
        if rc != 0 or "(allowed)" not in out:
            print(f"allow list: rc={rc}\n{out}")
            failed += 1
    finally:
        os.unlink(allow)
    print(f"{len(FAULTS) + len(BANK_FAULTS) + 3} cases, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
