// Translation layer: the per-instruction helpers and control-flow macros that
// every translated game routine is written with.
//
// ---------------------------------------------------------------------------
// How to write a translated routine
// ---------------------------------------------------------------------------
// * One helper per 6502 instruction, named mnemonic_mode:
//     lda_imm(v) lda_zp(zp) lda_zpx(zp) lda_abs(a) lda_absx(a) lda_absy(a)
//     lda_indx(zp) lda_indy(zp)            -- the same eight modes for
//     adc_ sbc_ and_ ora_ eor_ cmp_ ; sta_ has all but _imm
//     ldx_imm/_zp/_zpy/_abs/_absy   ldy_imm/_zp/_zpx/_abs/_absx
//     stx_zp/_zpy/_abs              sty_zp/_zpx/_abs
//     cpx_imm/_zp/_abs  cpy_imm/_zp/_abs   bit_zp bit_abs
//     asl_ lsr_ rol_ ror_ : _acc _zp _zpx _abs _absx
//     inc_ dec_           : _zp _zpx _abs _absx
//     inx iny dex dey tax tay txa tya tsx txs
//     clc sec cli sei cld sed clv nop pha pla php plp
//   Each one charges its base NMOS cycle count through maybe_trigger_vblank
//   FIRST (a whole host frame with the game's NMI may run there), then
//   computes the address (zero page wraps at $FF, absolute at $FFFF, (zp,X)
//   and (zp),Y pointers through nes_read16zp), then does its bus accesses
//   (read-modify-write: one read, one write) and sets N V Z C as the 6502.
//   Immediate operands and addresses are plain constants: lda_imm(0x20),
//   sta_abs(0x2006), lda_indy(0xE8).
// * Keep no machine value in a C++ local across a helper: read RAM, tables
//   and registers through the helpers every time.
// * Control flow (these macros jump or return in the calling function):
//     ENTER(func_C100)        first statement of every entry: pushes the
//                             name on the shadow stack
//     BEQ(L) BNE(L) BCS(L) BCC(L) BMI(L) BPL(L) BVS(L) BVC(L)
//                             branch forward to label L in this routine
//     BEQ_BACK(L) ...         branch back to an earlier label (loop edge:
//                             +2 cycles, the watchdog's tick and the
//                             loop-spin check when taken)
//     BEQ_OUT(0xC123) ...     branch that leaves the routine: tail call
//                             through call_by_address, no shadow-stack pop
//     BEQ_OUT_BACK(0xC0F0) ... the same to an earlier address
//     BEQ_BACK_ENTRY(inside, L, 0xC102) ...
//                             back branch inside a body with alternate
//                             entries: `inside` says whether the entry taken
//                             lies at or before L; when it does, loop to L,
//                             otherwise leave through call_by_address
//     JSR(func_C999)          native call of a known routine (6 cycles)
//     JSR_ADDR(0x8003)        call of a constant $8000-$BFFF address through
//                             the dispatcher (the mapped bank decides)
//     RTS()                   6 cycles, pop the name, return
//     RTS_TABLE()             RTS through a word the code pushed itself:
//                             pull it, call_by_address(word + 1), pop, return
//     JMP(func_C200)          3 cycles and 2 more, native tail call, no pop
//     JMP_ADDR(0x8242)        3 and 2, tail call through the dispatcher
//     JMP_LOCAL(L)            3 cycles, jump to a label of this routine
//     JMP_IND(0x00E8)         5 and 2, pointer through nes_read16_jmpbug,
//                             tail call through the dispatcher
//   A JMP that leaves the routine (every form but JMP_LOCAL, the pushed-
//   return forms included) is charged its own 3 (JMP (ind): 5) and then 2
//   more before the tail call, as two charges (TK_JMP_OUT_CHARGE); a JMP
//   within the routine is no tail call and costs 3.
//   Every form that leaves the routine by a native call (JMP, JMP_ADDR,
//   JMP_IND, the _OUT branches, RTS_TABLE, the _PUSHED_RET forms) first
//   checks the native stack (TK_STACK_GUARD, runtime/stack_guard.h): a
//   chain of them that never returns is stopped before the stack overflows.
//     RTI()                   6 cycles, pull flags and g_timing.rti_target, pop,
//                             return
//     BRK(0xC0F3)             7 cycles, nes_brk_executed(own address), leave
//                             the routine as by a return (no pop)
//     txs()                   S = X, then coroutine_scheduler_setjmp()
//     FAR_CALL(12, func_8242_b12)
//                             the inline form of the game's far call (in
//                             game/far_call.h, with the bank switch it uses)
// * Hand-pushed return addresses (code pushes a continuation with PHA PHA
//   and then jumps to a routine whose RTS returns there): the routine runs as
//   a native call; when it returns, S += 2 and execution continues at the
//   pushed address + 1, a label of this routine:
//     JMP_PUSHED_RET(func_C300, L)   JMP_IND_PUSHED_RET(ptr, L)
//     RTS_TABLE_PUSHED_RET(L)        AFTER_PUSHED_RETURN(L) (after your own
//                                    charged call)
// * Alternate entries: one static body taking the entry number, with a label
//   per entry instruction; each entry is a small function that pushes its own
//   name and runs the body from its label. A back branch from an entry's code
//   to an instruction before that entry leaves through call_by_address, as a
//   separately translated entry would (BEQ_BACK_ENTRY and friends). A routine
//   that runs on into the next one shares that routine's body the same way.
//
// Complete example: $C100 clears $0300-$0307 (X = 8 counts down), and is
// also entered at $C104 with X already set.
//
//   // C100  A9 00     LDA #$00
//   // C102  A2 08     LDX #$08
//   // C104  CA        DEX            <- alternate entry func_C104
//   // C105  9D 00 03  STA $0300,X
//   // C108  D0 FA     BNE $C104
//   // C10A  E0 00     CPX #$00       (never false: just to show a forward
//   // C10C  D0 01     BNE $C10F       branch)
//   // C10E  60        RTS
//   // C10F  4C 00 C2  JMP $C200
//   static void body_C100(int entry) {
//       if (entry == 1) goto L_C104;
//       lda_imm(0x00);
//       ldx_imm(0x08);
//   L_C104:
//       dex();
//       sta_absx(0x0300);
//       BNE_BACK(L_C104);        // target is the entry itself: always inside
//       cpx_imm(0x00);
//       BNE(L_C10F);
//       RTS();
//   L_C10F:
//       JMP(func_C200);
//   }
//   void func_C100() { ENTER(func_C100); body_C100(0); }
//   void func_C104() { ENTER(func_C104); body_C100(1); }
//
// Data: where code stops and a cartridge table begins, a comment line
//   // table $C10F: 12 bytes
// marks the table's start and length; the code before it must end exactly
// at the start. The listing check (scripts/listing_check.py, run by ./test)
// recomputes every instruction's address from these lengths and compares it
// with every label, alternate entry and per-line address comment.
//
// Had the loop branched back to $C102 (before the entry at $C104), the edge
// would read BNE_BACK_ENTRY(entry < 1, L_C102, 0xC102): entered at $C100 it
// loops; entered at $C104 it leaves through call_by_address(0xC102).
// Declare every entry (func_C100, func_C104) in the subsystem's header as
// `void func_C104();`, one per line, so that the dispatcher is generated
// with it. Only define labels that some jump uses (-Wunused-label).
// ---------------------------------------------------------------------------
#pragma once

// The helpers below are laid out as a table, one line per mnemonic and
// mode; the formatter leaves them so.
// clang-format off

#include <cstdint>

#include "runtime/dispatch.h"
#include "runtime/machine.h"
#include "runtime/recomp_stack.h"
#include "runtime/stack_guard.h"
#include "runtime/timing.h"

// Every helper is inlined into the routine that uses it, however long that
// routine is: a call per instruction would cost more than the instruction.
#define TK_HELPER __attribute__((always_inline)) inline

// ---- flags, stack, status byte ----

// N and Z are kept as the result byte itself (see CpuState).
TK_HELPER void tk_set_nz(uint8_t v) {
    g_cpu.n = v;
    g_cpu.z = v;
}

TK_HELPER void tk_push8(uint8_t v) {
    g_bus_events = 1;
    g_ram[0x100 + g_cpu.s] = v;
    g_cpu.s = (uint8_t)(g_cpu.s - 1);
}

TK_HELPER uint8_t tk_pull8() {
    g_cpu.s = (uint8_t)(g_cpu.s + 1);
    return g_ram[0x100 + g_cpu.s];
}

// Status byte from the flag bytes; `fixed` is $30 for PHP, $20 for the
// interrupt frames.
TK_HELPER uint8_t tk_compose_status(uint8_t fixed) { return cpu_status_byte(fixed); }

// Splits a pulled status byte into the flags (bits 4 and 5 ignored).
TK_HELPER void tk_split_status(uint8_t p) {
    g_cpu.n = (uint8_t)(p & 0x80);
    g_cpu.v = (uint8_t)((p >> 6) & 1);
    g_cpu.d = (uint8_t)((p >> 3) & 1);
    g_cpu.i = (uint8_t)((p >> 2) & 1);
    g_cpu.z = (uint8_t)((p & 0x02) ? 0 : 1);
    g_cpu.c = (uint8_t)(p & 1);
}

// ---- effective addresses (computed after the charge) ----

TK_HELPER uint16_t tk_ea_zpx(uint8_t zp) { return (uint8_t)(zp + g_cpu.x); }
TK_HELPER uint16_t tk_ea_zpy(uint8_t zp) { return (uint8_t)(zp + g_cpu.y); }
TK_HELPER uint16_t tk_ea_absx(uint16_t a) { return (uint16_t)(a + g_cpu.x); }
TK_HELPER uint16_t tk_ea_absy(uint16_t a) { return (uint16_t)(a + g_cpu.y); }
TK_HELPER uint16_t tk_ea_indx(uint8_t zp) { return nes_read16zp((uint8_t)(zp + g_cpu.x)); }
TK_HELPER uint16_t tk_ea_indy(uint8_t zp) { return (uint16_t)(nes_read16zp(zp) + g_cpu.y); }

// ---- operation cores (no charge) ----

TK_HELPER void tk_op_lda(uint8_t m) { g_cpu.a = m; tk_set_nz(m); }
TK_HELPER void tk_op_ldx(uint8_t m) { g_cpu.x = m; tk_set_nz(m); }
TK_HELPER void tk_op_ldy(uint8_t m) { g_cpu.y = m; tk_set_nz(m); }
TK_HELPER void tk_op_and(uint8_t m) { g_cpu.a &= m; tk_set_nz(g_cpu.a); }
TK_HELPER void tk_op_ora(uint8_t m) { g_cpu.a |= m; tk_set_nz(g_cpu.a); }
TK_HELPER void tk_op_eor(uint8_t m) { g_cpu.a ^= m; tk_set_nz(g_cpu.a); }

TK_HELPER void tk_op_adc(uint8_t m) {
    unsigned a = g_cpu.a;
    unsigned sum = a + m + g_cpu.c;
    g_cpu.c = (uint8_t)(sum > 0xFF);
    g_cpu.v = (uint8_t)(((~(a ^ m) & (a ^ sum)) >> 7) & 1);
    g_cpu.a = (uint8_t)sum;
    tk_set_nz(g_cpu.a);
}
TK_HELPER void tk_op_sbc(uint8_t m) { tk_op_adc((uint8_t)~m); }

TK_HELPER void tk_compare(uint8_t r, uint8_t m) {
    g_cpu.c = (uint8_t)(r >= m);
    tk_set_nz((uint8_t)(r - m));
}
TK_HELPER void tk_op_cmp(uint8_t m) { tk_compare(g_cpu.a, m); }
TK_HELPER void tk_op_cpx(uint8_t m) { tk_compare(g_cpu.x, m); }
TK_HELPER void tk_op_cpy(uint8_t m) { tk_compare(g_cpu.y, m); }

TK_HELPER void tk_op_bit(uint8_t m) {
    g_cpu.n = m;
    g_cpu.v = (uint8_t)((m >> 6) & 1);
    g_cpu.z = (uint8_t)(g_cpu.a & m);
}

TK_HELPER uint8_t tk_op_asl(uint8_t v) { g_cpu.c = (uint8_t)(v >> 7); v = (uint8_t)(v << 1); tk_set_nz(v); return v; }
TK_HELPER uint8_t tk_op_lsr(uint8_t v) { g_cpu.c = (uint8_t)(v & 1); v = (uint8_t)(v >> 1); tk_set_nz(v); return v; }
TK_HELPER uint8_t tk_op_rol(uint8_t v) {
    uint8_t r = (uint8_t)(v << 1 | g_cpu.c);
    g_cpu.c = (uint8_t)(v >> 7);
    tk_set_nz(r);
    return r;
}
TK_HELPER uint8_t tk_op_ror(uint8_t v) {
    uint8_t r = (uint8_t)(v >> 1 | g_cpu.c << 7);
    g_cpu.c = (uint8_t)(v & 1);
    tk_set_nz(r);
    return r;
}
TK_HELPER uint8_t tk_op_inc(uint8_t v) { v = (uint8_t)(v + 1); tk_set_nz(v); return v; }
TK_HELPER uint8_t tk_op_dec(uint8_t v) { v = (uint8_t)(v - 1); tk_set_nz(v); return v; }

// ---- helper families ----

// Read instructions with the eight addressing modes of LDA.
#define TK_READ_OP_8(op)                                                                             \
    TK_HELPER void op##_imm(uint8_t v) { maybe_trigger_vblank(2); tk_op_##op(v); }                      \
    TK_HELPER void op##_zp(uint8_t zp) { maybe_trigger_vblank(3); tk_op_##op(nes_read(zp)); }           \
    TK_HELPER void op##_zpx(uint8_t zp) { maybe_trigger_vblank(4); tk_op_##op(nes_read(tk_ea_zpx(zp))); } \
    TK_HELPER void op##_abs(uint16_t a) { maybe_trigger_vblank(4); tk_op_##op(nes_read(a)); }           \
    TK_HELPER void op##_absx(uint16_t a) { maybe_trigger_vblank(4); tk_op_##op(nes_read(tk_ea_absx(a))); } \
    TK_HELPER void op##_absy(uint16_t a) { maybe_trigger_vblank(4); tk_op_##op(nes_read(tk_ea_absy(a))); } \
    TK_HELPER void op##_indx(uint8_t zp) { maybe_trigger_vblank(6); tk_op_##op(nes_read(tk_ea_indx(zp))); } \
    TK_HELPER void op##_indy(uint8_t zp) { maybe_trigger_vblank(5); tk_op_##op(nes_read(tk_ea_indy(zp))); }

TK_READ_OP_8(lda)
TK_READ_OP_8(adc)
TK_READ_OP_8(sbc)
TK_READ_OP_8(and)
TK_READ_OP_8(ora)
TK_READ_OP_8(eor)
TK_READ_OP_8(cmp)
#undef TK_READ_OP_8

TK_HELPER void ldx_imm(uint8_t v) { maybe_trigger_vblank(2); tk_op_ldx(v); }
TK_HELPER void ldx_zp(uint8_t zp) { maybe_trigger_vblank(3); tk_op_ldx(nes_read(zp)); }
TK_HELPER void ldx_zpy(uint8_t zp) { maybe_trigger_vblank(4); tk_op_ldx(nes_read(tk_ea_zpy(zp))); }
TK_HELPER void ldx_abs(uint16_t a) { maybe_trigger_vblank(4); tk_op_ldx(nes_read(a)); }
TK_HELPER void ldx_absy(uint16_t a) { maybe_trigger_vblank(4); tk_op_ldx(nes_read(tk_ea_absy(a))); }

TK_HELPER void ldy_imm(uint8_t v) { maybe_trigger_vblank(2); tk_op_ldy(v); }
TK_HELPER void ldy_zp(uint8_t zp) { maybe_trigger_vblank(3); tk_op_ldy(nes_read(zp)); }
TK_HELPER void ldy_zpx(uint8_t zp) { maybe_trigger_vblank(4); tk_op_ldy(nes_read(tk_ea_zpx(zp))); }
TK_HELPER void ldy_abs(uint16_t a) { maybe_trigger_vblank(4); tk_op_ldy(nes_read(a)); }
TK_HELPER void ldy_absx(uint16_t a) { maybe_trigger_vblank(4); tk_op_ldy(nes_read(tk_ea_absx(a))); }

TK_HELPER void cpx_imm(uint8_t v) { maybe_trigger_vblank(2); tk_op_cpx(v); }
TK_HELPER void cpx_zp(uint8_t zp) { maybe_trigger_vblank(3); tk_op_cpx(nes_read(zp)); }
TK_HELPER void cpx_abs(uint16_t a) { maybe_trigger_vblank(4); tk_op_cpx(nes_read(a)); }
TK_HELPER void cpy_imm(uint8_t v) { maybe_trigger_vblank(2); tk_op_cpy(v); }
TK_HELPER void cpy_zp(uint8_t zp) { maybe_trigger_vblank(3); tk_op_cpy(nes_read(zp)); }
TK_HELPER void cpy_abs(uint16_t a) { maybe_trigger_vblank(4); tk_op_cpy(nes_read(a)); }

TK_HELPER void bit_zp(uint8_t zp) { maybe_trigger_vblank(3); tk_op_bit(nes_read(zp)); }
TK_HELPER void bit_abs(uint16_t a) { maybe_trigger_vblank(4); tk_op_bit(nes_read(a)); }

// Stores.
TK_HELPER void sta_zp(uint8_t zp) { maybe_trigger_vblank(3); nes_write(zp, g_cpu.a); }
TK_HELPER void sta_zpx(uint8_t zp) { maybe_trigger_vblank(4); nes_write(tk_ea_zpx(zp), g_cpu.a); }
TK_HELPER void sta_abs(uint16_t a) { maybe_trigger_vblank(4); nes_write(a, g_cpu.a); }
TK_HELPER void sta_absx(uint16_t a) { maybe_trigger_vblank(5); nes_write(tk_ea_absx(a), g_cpu.a); }
TK_HELPER void sta_absy(uint16_t a) { maybe_trigger_vblank(5); nes_write(tk_ea_absy(a), g_cpu.a); }
TK_HELPER void sta_indx(uint8_t zp) { maybe_trigger_vblank(6); nes_write(tk_ea_indx(zp), g_cpu.a); }
TK_HELPER void sta_indy(uint8_t zp) { maybe_trigger_vblank(6); nes_write(tk_ea_indy(zp), g_cpu.a); }
TK_HELPER void stx_zp(uint8_t zp) { maybe_trigger_vblank(3); nes_write(zp, g_cpu.x); }
TK_HELPER void stx_zpy(uint8_t zp) { maybe_trigger_vblank(4); nes_write(tk_ea_zpy(zp), g_cpu.x); }
TK_HELPER void stx_abs(uint16_t a) { maybe_trigger_vblank(4); nes_write(a, g_cpu.x); }
TK_HELPER void sty_zp(uint8_t zp) { maybe_trigger_vblank(3); nes_write(zp, g_cpu.y); }
TK_HELPER void sty_zpx(uint8_t zp) { maybe_trigger_vblank(4); nes_write(tk_ea_zpx(zp), g_cpu.y); }
TK_HELPER void sty_abs(uint16_t a) { maybe_trigger_vblank(4); nes_write(a, g_cpu.y); }

// Read-modify-write: one read, one write.
#define TK_RMW_OP_MEM(op)                                                                                  \
    TK_HELPER void op##_zp(uint8_t zp) { maybe_trigger_vblank(5); nes_write(zp, tk_op_##op(nes_read(zp))); }   \
    TK_HELPER void op##_zpx(uint8_t zp) {                                                                     \
        maybe_trigger_vblank(6);                                                                           \
        uint16_t ea = tk_ea_zpx(zp);                                                                       \
        nes_write(ea, tk_op_##op(nes_read(ea)));                                                           \
    }                                                                                                      \
    TK_HELPER void op##_abs(uint16_t a) { maybe_trigger_vblank(6); nes_write(a, tk_op_##op(nes_read(a))); }    \
    TK_HELPER void op##_absx(uint16_t a) {                                                                    \
        maybe_trigger_vblank(7);                                                                           \
        uint16_t ea = tk_ea_absx(a);                                                                       \
        nes_write(ea, tk_op_##op(nes_read(ea)));                                                           \
    }

TK_RMW_OP_MEM(asl)
TK_RMW_OP_MEM(lsr)
TK_RMW_OP_MEM(rol)
TK_RMW_OP_MEM(ror)
TK_RMW_OP_MEM(inc)
TK_RMW_OP_MEM(dec)
#undef TK_RMW_OP_MEM

TK_HELPER void asl_acc() { maybe_trigger_vblank(2); g_cpu.a = tk_op_asl(g_cpu.a); }
TK_HELPER void lsr_acc() { maybe_trigger_vblank(2); g_cpu.a = tk_op_lsr(g_cpu.a); }
TK_HELPER void rol_acc() { maybe_trigger_vblank(2); g_cpu.a = tk_op_rol(g_cpu.a); }
TK_HELPER void ror_acc() { maybe_trigger_vblank(2); g_cpu.a = tk_op_ror(g_cpu.a); }

// Register instructions.
TK_HELPER void inx() { maybe_trigger_vblank(2); g_cpu.x = (uint8_t)(g_cpu.x + 1); tk_set_nz(g_cpu.x); }
TK_HELPER void iny() { maybe_trigger_vblank(2); g_cpu.y = (uint8_t)(g_cpu.y + 1); tk_set_nz(g_cpu.y); }
TK_HELPER void dex() { maybe_trigger_vblank(2); g_cpu.x = (uint8_t)(g_cpu.x - 1); tk_set_nz(g_cpu.x); }
TK_HELPER void dey() { maybe_trigger_vblank(2); g_cpu.y = (uint8_t)(g_cpu.y - 1); tk_set_nz(g_cpu.y); }
TK_HELPER void tax() { maybe_trigger_vblank(2); g_cpu.x = g_cpu.a; tk_set_nz(g_cpu.x); }
TK_HELPER void tay() { maybe_trigger_vblank(2); g_cpu.y = g_cpu.a; tk_set_nz(g_cpu.y); }
TK_HELPER void txa() { maybe_trigger_vblank(2); g_cpu.a = g_cpu.x; tk_set_nz(g_cpu.a); }
TK_HELPER void tya() { maybe_trigger_vblank(2); g_cpu.a = g_cpu.y; tk_set_nz(g_cpu.a); }
TK_HELPER void tsx() { maybe_trigger_vblank(2); g_cpu.x = g_cpu.s; tk_set_nz(g_cpu.x); }
// TXS: S = X (no flags), then the coroutine scaffold's hook.
TK_HELPER void txs() {
    maybe_trigger_vblank(2);
    g_cpu.s = g_cpu.x;
    g_bus_events = 1;
    coroutine_scheduler_setjmp();
}

TK_HELPER void clc() { maybe_trigger_vblank(2); g_cpu.c = 0; }
TK_HELPER void sec() { maybe_trigger_vblank(2); g_cpu.c = 1; }
TK_HELPER void cli() { maybe_trigger_vblank(2); g_cpu.i = 0; }
TK_HELPER void sei() { maybe_trigger_vblank(2); g_cpu.i = 1; }
TK_HELPER void cld() { maybe_trigger_vblank(2); g_cpu.d = 0; }
TK_HELPER void sed() { maybe_trigger_vblank(2); g_cpu.d = 1; }
TK_HELPER void clv() { maybe_trigger_vblank(2); g_cpu.v = 0; }
TK_HELPER void nop() { maybe_trigger_vblank(2); }

TK_HELPER void pha() { maybe_trigger_vblank(3); tk_push8(g_cpu.a); }
TK_HELPER void php() { maybe_trigger_vblank(3); tk_push8(tk_compose_status(0x30)); }
TK_HELPER void pla() { maybe_trigger_vblank(4); g_cpu.a = tk_pull8(); tk_set_nz(g_cpu.a); }
TK_HELPER void plp() { maybe_trigger_vblank(4); tk_split_status(tk_pull8()); }

// Pulls the word of an RTS (low byte first).
TK_HELPER uint16_t tk_pull16() {
    uint8_t lo = tk_pull8();
    uint8_t hi = tk_pull8();
    return (uint16_t)(lo | hi << 8);
}

// ---- control flow ----

#define ENTER(fn) recomp_stack_push(#fn)

#define TK_BRANCH(cond, label)        \
    do {                              \
        maybe_trigger_vblank(2);      \
        if (cond) goto label;         \
    } while (0)

// A taken back-edge: 2 more cycles, the watchdog's tick, and the loop-spin
// check with a site of its own (runtime/timing.h).
#define TK_BACK_EDGE()                        \
    do {                                      \
        maybe_trigger_vblank(2);              \
        watchdog_tick();                      \
        static char tk_site_;                 \
        timing_back_edge(&tk_site_);          \
    } while (0)

#define TK_BRANCH_BACK(cond, label)   \
    do {                              \
        maybe_trigger_vblank(2);      \
        if (cond) {                   \
            TK_BACK_EDGE();           \
            goto label;               \
        }                             \
    } while (0)

#define TK_BRANCH_OUT(cond, addr)     \
    do {                              \
        maybe_trigger_vblank(2);      \
        if (cond) {                   \
            TK_STACK_GUARD();         \
            call_by_address(addr);    \
            return;                   \
        }                             \
    } while (0)

#define TK_BRANCH_OUT_BACK(cond, addr) \
    do {                               \
        maybe_trigger_vblank(2);       \
        if (cond) {                    \
            TK_STACK_GUARD();          \
            maybe_trigger_vblank(2);   \
            watchdog_tick();           \
            call_by_address(addr);     \
            return;                    \
        }                              \
    } while (0)

#define TK_BRANCH_BACK_ENTRY(cond, inside, label, addr) \
    do {                                                \
        maybe_trigger_vblank(2);                        \
        if (cond) {                                     \
            if (inside) {                               \
                TK_BACK_EDGE();                         \
                goto label;                             \
            }                                           \
            TK_STACK_GUARD();                           \
            maybe_trigger_vblank(2);                    \
            watchdog_tick();                            \
            call_by_address(addr);                      \
            return;                                     \
        }                                               \
    } while (0)

#define TK_EQ (g_cpu.z == 0)
#define TK_NE (g_cpu.z != 0)
#define TK_CS (g_cpu.c != 0)
#define TK_CC (g_cpu.c == 0)
#define TK_MI ((g_cpu.n & 0x80) != 0)
#define TK_PL ((g_cpu.n & 0x80) == 0)
#define TK_VS (g_cpu.v != 0)
#define TK_VC (g_cpu.v == 0)

#define BEQ(label) TK_BRANCH(TK_EQ, label)
#define BNE(label) TK_BRANCH(TK_NE, label)
#define BCS(label) TK_BRANCH(TK_CS, label)
#define BCC(label) TK_BRANCH(TK_CC, label)
#define BMI(label) TK_BRANCH(TK_MI, label)
#define BPL(label) TK_BRANCH(TK_PL, label)
#define BVS(label) TK_BRANCH(TK_VS, label)
#define BVC(label) TK_BRANCH(TK_VC, label)

#define BEQ_BACK(label) TK_BRANCH_BACK(TK_EQ, label)
#define BNE_BACK(label) TK_BRANCH_BACK(TK_NE, label)
#define BCS_BACK(label) TK_BRANCH_BACK(TK_CS, label)
#define BCC_BACK(label) TK_BRANCH_BACK(TK_CC, label)
#define BMI_BACK(label) TK_BRANCH_BACK(TK_MI, label)
#define BPL_BACK(label) TK_BRANCH_BACK(TK_PL, label)
#define BVS_BACK(label) TK_BRANCH_BACK(TK_VS, label)
#define BVC_BACK(label) TK_BRANCH_BACK(TK_VC, label)

#define BEQ_OUT(addr) TK_BRANCH_OUT(TK_EQ, addr)
#define BNE_OUT(addr) TK_BRANCH_OUT(TK_NE, addr)
#define BCS_OUT(addr) TK_BRANCH_OUT(TK_CS, addr)
#define BCC_OUT(addr) TK_BRANCH_OUT(TK_CC, addr)
#define BMI_OUT(addr) TK_BRANCH_OUT(TK_MI, addr)
#define BPL_OUT(addr) TK_BRANCH_OUT(TK_PL, addr)
#define BVS_OUT(addr) TK_BRANCH_OUT(TK_VS, addr)
#define BVC_OUT(addr) TK_BRANCH_OUT(TK_VC, addr)

#define BEQ_OUT_BACK(addr) TK_BRANCH_OUT_BACK(TK_EQ, addr)
#define BNE_OUT_BACK(addr) TK_BRANCH_OUT_BACK(TK_NE, addr)
#define BCS_OUT_BACK(addr) TK_BRANCH_OUT_BACK(TK_CS, addr)
#define BCC_OUT_BACK(addr) TK_BRANCH_OUT_BACK(TK_CC, addr)
#define BMI_OUT_BACK(addr) TK_BRANCH_OUT_BACK(TK_MI, addr)
#define BPL_OUT_BACK(addr) TK_BRANCH_OUT_BACK(TK_PL, addr)
#define BVS_OUT_BACK(addr) TK_BRANCH_OUT_BACK(TK_VS, addr)
#define BVC_OUT_BACK(addr) TK_BRANCH_OUT_BACK(TK_VC, addr)

#define BEQ_BACK_ENTRY(inside, label, addr) TK_BRANCH_BACK_ENTRY(TK_EQ, inside, label, addr)
#define BNE_BACK_ENTRY(inside, label, addr) TK_BRANCH_BACK_ENTRY(TK_NE, inside, label, addr)
#define BCS_BACK_ENTRY(inside, label, addr) TK_BRANCH_BACK_ENTRY(TK_CS, inside, label, addr)
#define BCC_BACK_ENTRY(inside, label, addr) TK_BRANCH_BACK_ENTRY(TK_CC, inside, label, addr)
#define BMI_BACK_ENTRY(inside, label, addr) TK_BRANCH_BACK_ENTRY(TK_MI, inside, label, addr)
#define BPL_BACK_ENTRY(inside, label, addr) TK_BRANCH_BACK_ENTRY(TK_PL, inside, label, addr)
#define BVS_BACK_ENTRY(inside, label, addr) TK_BRANCH_BACK_ENTRY(TK_VS, inside, label, addr)
#define BVC_BACK_ENTRY(inside, label, addr) TK_BRANCH_BACK_ENTRY(TK_VC, inside, label, addr)

// JSR to a known routine: native call, no return address pushed.
#define JSR(fn)                  \
    do {                         \
        maybe_trigger_vblank(6); \
        g_bus_events = 1;        \
        fn();                    \
    } while (0)

// JSR to a constant address in $8000-$BFFF: the mapped bank decides.
#define JSR_ADDR(addr)           \
    do {                         \
        maybe_trigger_vblank(6); \
        g_bus_events = 1;        \
        call_by_address(addr);   \
    } while (0)

#define RTS()                    \
    do {                         \
        maybe_trigger_vblank(6); \
        recomp_stack_pop();      \
        return;                  \
    } while (0)

// RTS through a target-minus-one word the code pushed itself.
#define RTS_TABLE()                                         \
    do {                                                    \
        TK_STACK_GUARD();                                   \
        maybe_trigger_vblank(6);                            \
        call_by_address((uint16_t)(tk_pull16() + 1));       \
        recomp_stack_pop();                                 \
        return;                                             \
    } while (0)

// The charge of a JMP that leaves the routine: the instruction's own `base`
// (3, JMP (ind) 5), then 2 more before the tail call. Every JMP form that
// leaves the routine charges through here, just before it hands over.
#define TK_JMP_OUT_CHARGE(base)     \
    do {                            \
        maybe_trigger_vblank(base); \
        maybe_trigger_vblank(2);    \
    } while (0)

// JMP to another routine: native tail call.
#define JMP(fn)                  \
    do {                         \
        TK_STACK_GUARD();        \
        TK_JMP_OUT_CHARGE(3);    \
        fn();                    \
        return;                  \
    } while (0)

// JMP to a constant address through the dispatcher, as a tail call.
#define JMP_ADDR(addr)           \
    do {                         \
        TK_STACK_GUARD();        \
        TK_JMP_OUT_CHARGE(3);    \
        call_by_address(addr);   \
        return;                  \
    } while (0)

// JMP to an instruction of this routine.
#define JMP_LOCAL(label)         \
    do {                         \
        maybe_trigger_vblank(3); \
        goto label;              \
    } while (0)

// JMP (ptr): the 6502 page wrap of the pointer, then the dispatcher.
#define JMP_IND(ptr)                                            \
    do {                                                        \
        TK_STACK_GUARD();                                       \
        TK_JMP_OUT_CHARGE(5);                                   \
        uint16_t tk_target_ = nes_read16_jmpbug(ptr);           \
        call_by_address(tk_target_);                            \
        return;                                                 \
    } while (0)

#define RTI()                                   \
    do {                                        \
        maybe_trigger_vblank(6);                \
        tk_split_status(tk_pull8());            \
        g_timing.rti_target = tk_pull16();             \
        recomp_stack_pop();                     \
        return;                                 \
    } while (0)

// BRK: reported by policy; the routine is left as by a return (no pop).
#define BRK(pc)                  \
    do {                         \
        maybe_trigger_vblank(7); \
        nes_brk_executed(pc);    \
        return;                  \
    } while (0)

// Hand-pushed return address: after the natively called routine returned,
// drop the two pushed bytes (as its RTS would have pulled them) and go on at
// the pushed address + 1, a label of this routine.
#define AFTER_PUSHED_RETURN(label)             \
    do {                                       \
        g_cpu.s = (uint8_t)(g_cpu.s + 2);      \
        g_bus_events = 1;                      \
        goto label;                            \
    } while (0)

#define JMP_PUSHED_RET(fn, label)  \
    do {                           \
        TK_STACK_GUARD();          \
        TK_JMP_OUT_CHARGE(3);      \
        fn();                      \
        AFTER_PUSHED_RETURN(label); \
    } while (0)

#define JMP_IND_PUSHED_RET(ptr, label)                  \
    do {                                                \
        TK_STACK_GUARD();                               \
        TK_JMP_OUT_CHARGE(5);                           \
        uint16_t tk_target_ = nes_read16_jmpbug(ptr);   \
        call_by_address(tk_target_);                    \
        AFTER_PUSHED_RETURN(label);                     \
    } while (0)

#define RTS_TABLE_PUSHED_RET(label)                     \
    do {                                                \
        TK_STACK_GUARD();                               \
        maybe_trigger_vblank(6);                        \
        call_by_address((uint16_t)(tk_pull16() + 1));   \
        AFTER_PUSHED_RETURN(label);                     \
    } while (0)
// clang-format on
