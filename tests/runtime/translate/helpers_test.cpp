// Per-instruction helpers against an independent table of 6502 results:
// base cycle costs, ADC/SBC carry and overflow, compares, BIT, shifts and
// rotates through carry, stack and status byte, and address wrapping.
#include <gtest/gtest.h>

#include <functional>

#include "kit/cartridge.h"
#include "runtime/ppu/ppu.h"
#include "runtime/snapshot.h"
#include "runtime/translate.h"

namespace {

// The fixture gives each test a fresh machine on a blank cartridge, puts the frame-cycle count and
// nesting depth at zero, and turns on instruction counting. It also pops both counters, so a
// test's first pop sees only its own charges.
struct Helpers : ::testing::Test {
    void SetUp() override {
        TkCart c = tk_cart_new(16);
        ASSERT_TRUE(tk_machine_start(c));
        runtime_set_vblank_state(0, 0);
        // Popping throws away whatever start-up charged. Without this, the first BaseCycleCosts
        // case would read more than one instruction's cost.
        runtime_pop_cycle_budget_used();
        runtime_set_instruction_count(1);
        runtime_pop_instrs_ticked();
    }
    // Instruction counting is process-wide state, so it is switched back off for whatever test
    // runs next.
    void TearDown() override { runtime_set_instruction_count(0); }
};

// The fields are ints holding 0 or 1 in NVZC order. That order matches the digit string that
// flags_are prints on failure.
struct Flags { int n, v, z, c; };

// N and Z are set through setters because they are held as result bytes. V and C are plain fields.
void set_flags(Flags f) {
    cpu_set_flag_n(f.n);
    g_cpu.v = (uint8_t)f.v;
    cpu_set_flag_z(f.z);
    g_cpu.c = (uint8_t)f.c;
}

::testing::AssertionResult flags_are(Flags f) {
    // On a mismatch it prints the actual flags, then the expected ones, as four digits each. For
    // example, "NVZC=1100 expected 1000".
    if (cpu_flag_n() == f.n && g_cpu.v == f.v && cpu_flag_z() == f.z && g_cpu.c == f.c)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "NVZC=" << cpu_flag_n() << int(g_cpu.v) << cpu_flag_z() << int(g_cpu.c)
                                         << " expected " << f.n << f.v << f.z << f.c;
}

// Each row gives A, the operand and the carry in, then the expected result and flags. For example,
// ADC $50+$50 = $A0: two positives give a negative, so N and V are set and there is no carry. Each
// SBC row uses the ones' complement of the ADC row's operand, so both tables give the same
// results. For example, $50 - $F0 with carry 1 is $50 + $0F + 1 = $60.
TEST_F(Helpers, AdcAndSbcBinary) {
    // a, m, carry in -> result, N V Z C
    struct Case { uint8_t a, m, cin, r; Flags f; };
    const Case adc[] = {
        {0x50, 0x10, 0, 0x60, {0, 0, 0, 0}}, {0x50, 0x50, 0, 0xA0, {1, 1, 0, 0}},
        {0x50, 0x90, 0, 0xE0, {1, 0, 0, 0}}, {0x50, 0xD0, 0, 0x20, {0, 0, 0, 1}},
        {0xD0, 0x10, 0, 0xE0, {1, 0, 0, 0}}, {0xD0, 0x50, 0, 0x20, {0, 0, 0, 1}},
        {0xD0, 0x90, 0, 0x60, {0, 1, 0, 1}}, {0xD0, 0xD0, 0, 0xA0, {1, 0, 0, 1}},
        {0xFF, 0x00, 1, 0x00, {0, 0, 1, 1}}, {0x7F, 0x00, 1, 0x80, {1, 1, 0, 0}},
        {0x80, 0x80, 0, 0x00, {0, 1, 1, 1}}, {0xFF, 0xFF, 1, 0xFF, {1, 0, 0, 1}},
    };
    const Case sbc[] = {
        {0x50, 0xF0, 1, 0x60, {0, 0, 0, 0}}, {0x50, 0xB0, 1, 0xA0, {1, 1, 0, 0}},
        {0x50, 0x70, 1, 0xE0, {1, 0, 0, 0}}, {0x50, 0x30, 1, 0x20, {0, 0, 0, 1}},
        {0xD0, 0xF0, 1, 0xE0, {1, 0, 0, 0}}, {0xD0, 0xB0, 1, 0x20, {0, 0, 0, 1}},
        {0xD0, 0x70, 1, 0x60, {0, 1, 0, 1}}, {0xD0, 0x30, 1, 0xA0, {1, 0, 0, 1}},
        {0x00, 0x00, 0, 0xFF, {1, 0, 0, 0}}, {0x80, 0x01, 1, 0x7F, {0, 1, 0, 1}},
        {0x05, 0x05, 1, 0x00, {0, 0, 1, 1}}, {0x05, 0x05, 0, 0xFF, {1, 0, 0, 0}},
    };
    for (const Case& k : adc) {
        g_cpu.a = k.a;
        // N, V and Z start at 0 in every case, so a helper that fails to set an expected 1 shows
        // up.
        set_flags({0, 0, 0, k.cin});
        adc_imm(k.m);
        EXPECT_EQ(g_cpu.a, k.r) << std::hex << int(k.a) << "+" << int(k.m);
        EXPECT_TRUE(flags_are(k.f)) << std::hex << int(k.a) << "+" << int(k.m) << " c" << int(k.cin);
    }
    for (const Case& k : sbc) {
        g_cpu.a = k.a;
        set_flags({0, 0, 0, k.cin});
        // SBC goes through zero page $30 while ADC uses an immediate, so two addressing paths are
        // covered.
        g_ram[0x30] = k.m;
        sbc_zp(0x30);
        EXPECT_EQ(g_cpu.a, k.r) << std::hex << int(k.a) << "-" << int(k.m);
        EXPECT_TRUE(flags_are(k.f)) << std::hex << int(k.a) << "-" << int(k.m) << " c" << int(k.cin);
    }
}

TEST_F(Helpers, ComparesAndBit) {
    // V is preset to 1 before every compare and expected to stay 1. For example, $40 vs $41 gives
    // $FF, so N=1 and C=0 (a borrow). $80 vs $7F gives $01, so N=0 and C=1.
    struct Case { uint8_t r, m; Flags f; };  // V is never touched by a compare
    const Case cmp[] = {
        {0x40, 0x40, {0, 1, 1, 1}}, {0x40, 0x41, {1, 1, 0, 0}}, {0x40, 0xC0, {1, 1, 0, 0}},
        {0x00, 0x80, {1, 1, 0, 0}}, {0xFF, 0x00, {1, 1, 0, 1}}, {0x80, 0x7F, {0, 1, 0, 1}},
    };
    // Each row is checked three times: CMP immediate, CPX zero page and CPY immediate.
    for (const Case& k : cmp) {
        set_flags({0, 1, 0, 0});
        g_cpu.a = k.r;
        cmp_imm(k.m);
        EXPECT_TRUE(flags_are(k.f)) << "cmp " << std::hex << int(k.r) << " " << int(k.m);
        set_flags({0, 1, 0, 0});
        g_cpu.x = k.r;
        g_ram[0x31] = k.m;
        cpx_zp(0x31);
        EXPECT_TRUE(flags_are(k.f)) << "cpx";
        set_flags({0, 1, 0, 0});
        g_cpu.y = k.r;
        cpy_imm(k.m);
        EXPECT_TRUE(flags_are(k.f)) << "cpy";
    }
    struct Bit { uint8_t a, m; Flags f; };  // C untouched
    // N and V come from bits 7 and 6 of memory, and Z from A AND memory. For example, $01 AND $C0
    // = 0, so Z=1 and N=V=1. C is preset to 1 and must stay 1.
    const Bit bit[] = {{0x01, 0xC0, {1, 1, 1, 1}}, {0xC0, 0x40, {0, 1, 0, 1}}, {0xFF, 0x3F, {0, 0, 0, 1}}};
    for (const Bit& k : bit) {
        set_flags({0, 0, 0, 1});
        g_cpu.a = k.a;
        g_ram[0x32] = k.m;
        bit_zp(0x32);
        EXPECT_TRUE(flags_are(k.f)) << "bit " << std::hex << int(k.a) << " " << int(k.m);
        EXPECT_EQ(g_cpu.a, k.a);
    }
}

TEST_F(Helpers, ShiftsAndRotatesThroughCarry) {
    enum Op { ASL, LSR, ROL, ROR };
    struct Case { Op op; uint8_t v, cin, r; Flags f; };  // V untouched (kept 0)
    // Take ROR $03 with carry 1: bit 0 goes out to C, and the old carry comes in as bit 7, giving
    // $81 with N=1.
    const Case cases[] = {
        {ASL, 0x80, 0, 0x00, {0, 0, 1, 1}}, {ASL, 0x41, 1, 0x82, {1, 0, 0, 0}},
        {LSR, 0x01, 0, 0x00, {0, 0, 1, 1}}, {LSR, 0xFF, 0, 0x7F, {0, 0, 0, 1}},
        {ROL, 0x80, 0, 0x00, {0, 0, 1, 1}}, {ROL, 0x40, 1, 0x81, {1, 0, 0, 0}},
        {ROR, 0x01, 0, 0x00, {0, 0, 1, 1}}, {ROR, 0x00, 1, 0x80, {1, 0, 0, 0}},
        {ROR, 0x03, 1, 0x81, {1, 0, 0, 1}},
    };
    for (const Case& k : cases) {
        // Each case runs twice with the same expectations: mem 0 on the accumulator, mem 1
        // read-modify-write on RAM at $0345.
        for (int mem = 0; mem < 2; ++mem) {
            set_flags({0, 0, 0, k.cin});
            uint8_t got;
            if (mem) {
                g_ram[0x0345] = k.v;
                switch (k.op) {
                case ASL: asl_abs(0x0345); break;
                case LSR: lsr_abs(0x0345); break;
                case ROL: rol_abs(0x0345); break;
                case ROR: ror_abs(0x0345); break;
                }
                got = g_ram[0x0345];
            } else {
                g_cpu.a = k.v;
                switch (k.op) {
                case ASL: asl_acc(); break;
                case LSR: lsr_acc(); break;
                case ROL: rol_acc(); break;
                case ROR: ror_acc(); break;
                }
                got = g_cpu.a;
            }
            EXPECT_EQ(got, k.r) << "op " << k.op << " v " << std::hex << int(k.v) << " mem " << mem;
            EXPECT_TRUE(flags_are(k.f)) << "op " << k.op << " v " << std::hex << int(k.v);
        }
    }
}

TEST_F(Helpers, AddressWrapping) {
    g_ram[0x0010] = 0xA1;  // $F0 + X $20 wraps to $10
    g_cpu.x = 0x20;
    lda_zpx(0xF0);
    EXPECT_EQ(g_cpu.a, 0xA1);
    g_cpu.y = 0x21;
    // $EF + Y $21 = $110, which stays in page zero as $10.
    ldx_zpy(0xEF);  // -> $10
    EXPECT_EQ(g_cpu.x, 0xA1);

    // (zp),Y with the pointer at $FF: high byte from $00.
    g_ram[0x00FF] = 0x00;
    g_ram[0x0000] = 0x03;
    g_ram[0x0305] = 0xB2;
    g_cpu.y = 5;
    // The pointer comes from $FF and $00, giving $0300. Adding Y 5 gives $0305.
    lda_indy(0xFF);
    EXPECT_EQ(g_cpu.a, 0xB2);
    // (zp,X): $FE + 1 = $FF, same pointer.
    g_cpu.x = 1;
    g_ram[0x0300] = 0xC3;
    // $FE + X 1 = $FF, so the same pointer at $FF/$00 is read. Y is not added in this mode, so the
    // read is from $0300.
    lda_indx(0xFE);
    EXPECT_EQ(g_cpu.a, 0xC3);
    // (zp),Y adding past $FFFF wraps to page zero.
    g_ram[0x0020] = 0xFF;
    g_ram[0x0021] = 0xFF;
    g_ram[0x0001] = 0xD4;
    g_cpu.y = 2;
    // Pointer $FFFF + Y 2 = $10001, which is truncated to $0001.
    lda_indy(0x20);
    EXPECT_EQ(g_cpu.a, 0xD4);
    // abs,X past $FFFF.
    g_cpu.x = 2;
    g_cpu.a = 0x5A;
    // $FFFF + 2 wraps to $0001 and overwrites the $D4 placed there above.
    sta_absx(0xFFFF);
    EXPECT_EQ(g_ram[0x0001], 0x5A);
    // zero page,X store and RMW wrap too.
    g_cpu.x = 0x81;
    // $80 + $81 = $101, which wraps to $01. The INC turns the $5A stored above into $5B.
    inc_zpx(0x80);  // -> $01
    EXPECT_EQ(g_ram[0x0001], 0x5B);
}

TEST_F(Helpers, StackAndStatusByte) {
    g_cpu.s = 0x00;  // wraps inside the page
    g_cpu.a = 0x99;
    // The push writes at $0100 before S drops, so S goes from $00 to $FF.
    pha();
    EXPECT_EQ(g_ram[0x100], 0x99);
    EXPECT_EQ(g_cpu.s, 0xFF);
    cpu_set_flag_n(1); g_cpu.v = 0; g_cpu.d = 1; g_cpu.i = 0; cpu_set_flag_z(1); g_cpu.c = 1;
    php();
    EXPECT_EQ(g_ram[0x1FF], 0x80 | 0x30 | 0x08 | 0x02 | 0x01);
    g_ram[0x1FF] = 0x44 | 0x30;  // V I, bits 4 and 5 ignored
    // The pull raises S back to $FF and reads $74. Only V ($40) and I ($04) survive, so N, D, Z
    // and C come out clear.
    plp();
    EXPECT_EQ(cpu_flag_n(), 0); EXPECT_EQ(g_cpu.v, 1); EXPECT_EQ(g_cpu.d, 0);
    EXPECT_EQ(g_cpu.i, 1); EXPECT_EQ(cpu_flag_z(), 0); EXPECT_EQ(g_cpu.c, 0);
    // S wraps from $FF to $00 and the pull reads $0100. $99 has bit 7 set, so N comes back 1.
    pla();
    EXPECT_EQ(g_cpu.a, 0x99);
    EXPECT_EQ(g_cpu.s, 0x00);
    EXPECT_EQ(cpu_flag_n(), 1);
    g_cpu.x = 0x00;
    // TXS sets no flags. Z is 0 here from the pull of $99, so the Z=1 check after TSX can only
    // come from TSX copying S $00.
    txs();
    EXPECT_EQ(g_cpu.s, 0x00);
    tsx();
    EXPECT_EQ(cpu_flag_z(), 1);
}

// N and Z are held as result bytes: every way of setting them (a load, BIT,
// a pulled status byte, the setters, a snapshot applied) must read back the
// same through the accessors, the branch tests, a pushed status byte and a
// captured snapshot.
TEST_F(Helpers, NegativeAndZeroReadTheSameEveryWay) {
    // There are five ways to set N and Z. Each is read back through the accessors, the branch
    // macros, the status byte, a captured snapshot and a PHP/PLP round trip.
    enum How { LOAD, BIT, PULL, SET, APPLY };
    struct Case { const char* name; How how; uint8_t a, m; int n, z; };
    const Case cases[] = {
        {"LDA #$00", LOAD, 0, 0x00, 0, 1},   {"LDA #$80", LOAD, 0, 0x80, 1, 0},
        {"LDA #$7F", LOAD, 0, 0x7F, 0, 0},   {"LDA #$FF", LOAD, 0, 0xFF, 1, 0},
        {"BIT N+Z", BIT, 0x01, 0xC0, 1, 1},  {"BIT none", BIT, 0x41, 0x7F, 0, 0},
        {"BIT Z", BIT, 0x80, 0x7F, 0, 1},    {"BIT N", BIT, 0x80, 0x80, 1, 0},
        {"PLP N Z", PULL, 0, 0x82, 1, 1},    {"PLP -", PULL, 0, 0x00, 0, 0},
        {"PLP Z", PULL, 0, 0x02, 0, 1},      {"PLP N", PULL, 0, 0x80, 1, 0},
        {"set N Z", SET, 0, 0, 1, 1},        {"set -", SET, 0, 0, 0, 0},
        {"apply N Z", APPLY, 0, 1, 1, 1},    {"apply -", APPLY, 0, 0, 0, 0},
        {"apply N", APPLY, 0, 2, 1, 0},      {"apply Z", APPLY, 0, 3, 0, 1},
    };
    MachineState m{};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The other way round first, so a step that leaves a flag alone shows.
        set_flags({!k.n, 0, !k.z, 1});
        g_cpu.v = 1;
        g_cpu.d = 0;
        g_cpu.i = 1;
        switch (k.how) {
        case LOAD: lda_imm(k.m); break;
        // BIT copies bit 6 of memory into V, so V is forced back to 1 to keep the expected status
        // byte the same for every row.
        case BIT: g_cpu.a = k.a; g_ram[0x33] = k.m; bit_zp(0x33); g_cpu.v = 1; break;
        case PULL:
            g_cpu.s = 0xF0;
            // $75 supplies V $40, bits 5 and 4 $30, I $04 and C $01. k.m adds only N $80 and/or Z
            // $02. D stays clear, as expected.
            g_ram[0x1F1] = (uint8_t)(k.m | 0x75);  // V I C set, bits 4 and 5 ignored
            plp();
            break;
        case SET: cpu_set_flag_n(k.n); cpu_set_flag_z(k.z); break;
        case APPLY:
            machine_state_capture_fields(&m);
            // k.m encodes the pair: 1 means both flags, 2 means N only, 3 means Z only, 0 means
            // neither. The raw n and z bytes of the captured CPU state are written, then only the
            // CPU part is applied.
            m.cpu[offsetof(CpuState, n)] = (uint8_t)(k.m == 1 || k.m == 2 ? 1 : 0);
            m.cpu[offsetof(CpuState, z)] = (uint8_t)(k.m == 1 || k.m == 3 ? 1 : 0);
            machine_state_apply(&m, MS_CPU);
            break;
        }
        EXPECT_EQ(cpu_flag_n(), k.n);
        EXPECT_EQ(cpu_flag_z(), k.z);
        // TK_MI and TK_PL test N, and TK_EQ and TK_NE test Z, as the branch code reads them.
        EXPECT_EQ(bool(TK_MI), k.n == 1);
        EXPECT_EQ(bool(TK_PL), k.n == 0);
        EXPECT_EQ(bool(TK_EQ), k.z == 1);
        EXPECT_EQ(bool(TK_NE), k.z == 0);
        // V D I C as set above; bits 4 and 5 as PHP pushes them.
        const uint8_t status = (uint8_t)(k.n << 7 | 0x40 | 0x30 | 0x04 | k.z << 1 | 0x01);
        // With N and Z both set, the expected byte is $80|$40|$30|$04|$02|$01 = $F7.
        EXPECT_EQ(cpu_status_byte(0x30), status);
        machine_state_capture_fields(&m);
        EXPECT_EQ(m.cpu[offsetof(CpuState, n)], k.n);
        EXPECT_EQ(m.cpu[offsetof(CpuState, z)], k.z);
        // PHP then PLP gives the same flags back.
        g_cpu.s = 0xF0;
        php();
        EXPECT_EQ(g_ram[0x1F0], status);
        // V and C are cleared before the PLP, so the expected V=1 and C=1 can only come from the
        // pulled byte.
        set_flags({!k.n, 0, !k.z, 0});
        plp();
        EXPECT_TRUE(flags_are({k.n, 1, k.z, 1}));
    }
}

TEST_F(Helpers, BaseCycleCosts) {
    // Standard NMOS base cycles, no page-crossing extras.
    struct Case { const char* name; int cycles; std::function<void()> run; };
    // Indexed cases like LDA $3FF,X with X $10 cross a page. The expected cost is still the base
    // cost, because these helpers charge no crossing extra.
    const Case cases[] = {
        {"LDA #", 2, [] { lda_imm(1); }}, {"LDA zp", 3, [] { lda_zp(1); }}, {"LDA zp,X", 4, [] { lda_zpx(1); }},
        {"LDA abs", 4, [] { lda_abs(0x300); }}, {"LDA abs,X", 4, [] { lda_absx(0x3FF); }},
        {"LDA abs,Y", 4, [] { lda_absy(0x3FF); }}, {"LDA (zp,X)", 6, [] { lda_indx(0x20); }},
        {"LDA (zp),Y", 5, [] { lda_indy(0x20); }},
        {"ADC (zp),Y", 5, [] { adc_indy(0x20); }}, {"SBC abs,X", 4, [] { sbc_absx(0x300); }},
        {"AND zp,X", 4, [] { and_zpx(0x10); }}, {"ORA (zp,X)", 6, [] { ora_indx(0x10); }},
        {"EOR abs,Y", 4, [] { eor_absy(0x300); }}, {"CMP zp", 3, [] { cmp_zp(0x10); }},
        {"LDX zp,Y", 4, [] { ldx_zpy(0x10); }}, {"LDX abs,Y", 4, [] { ldx_absy(0x300); }},
        {"LDY abs,X", 4, [] { ldy_absx(0x300); }}, {"LDY zp,X", 4, [] { ldy_zpx(0x10); }},
        {"CPX abs", 4, [] { cpx_abs(0x300); }}, {"CPY zp", 3, [] { cpy_zp(0x10); }},
        {"BIT zp", 3, [] { bit_zp(0x10); }}, {"BIT abs", 4, [] { bit_abs(0x300); }},
        {"STA zp", 3, [] { sta_zp(0x10); }}, {"STA zp,X", 4, [] { sta_zpx(0x10); }},
        {"STA abs", 4, [] { sta_abs(0x300); }}, {"STA abs,X", 5, [] { sta_absx(0x300); }},
        {"STA abs,Y", 5, [] { sta_absy(0x300); }}, {"STA (zp,X)", 6, [] { sta_indx(0x40); }},
        {"STA (zp),Y", 6, [] { sta_indy(0x40); }}, {"STX zp,Y", 4, [] { stx_zpy(0x10); }},
        {"STX abs", 4, [] { stx_abs(0x300); }}, {"STY zp,X", 4, [] { sty_zpx(0x10); }},
        {"STY abs", 4, [] { sty_abs(0x300); }},
        {"ASL A", 2, [] { asl_acc(); }}, {"LSR zp", 5, [] { lsr_zp(0x10); }}, {"ROL zp,X", 6, [] { rol_zpx(0x10); }},
        {"ROR abs", 6, [] { ror_abs(0x300); }}, {"ASL abs,X", 7, [] { asl_absx(0x300); }},
        {"INC zp", 5, [] { inc_zp(0x10); }}, {"DEC zp,X", 6, [] { dec_zpx(0x10); }},
        {"INC abs", 6, [] { inc_abs(0x300); }}, {"DEC abs,X", 7, [] { dec_absx(0x300); }},
        {"INX", 2, [] { inx(); }}, {"DEY", 2, [] { dey(); }}, {"TAX", 2, [] { tax(); }}, {"TYA", 2, [] { tya(); }},
        {"TSX", 2, [] { tsx(); }}, {"TXS", 2, [] { g_cpu.x = 0xFD; txs(); }},
        {"CLC", 2, [] { clc(); }}, {"SEI", 2, [] { sei(); }}, {"CLV", 2, [] { clv(); }}, {"NOP", 2, [] { nop(); }},
        {"SED", 2, [] { sed(); }}, {"CLD", 2, [] { cld(); }},
        {"PHA", 3, [] { pha(); }}, {"PHP", 3, [] { php(); }}, {"PLA", 4, [] { pla(); }}, {"PLP", 4, [] { plp(); }},
    };
    for (const Case& k : cases) {
        // Every case gets the same X and Y. Each pop returns and clears its counter, so each case
        // sees exactly its own cycles and exactly one instruction.
        g_cpu.x = 0x10;
        g_cpu.y = 0x10;
        k.run();
        EXPECT_EQ(runtime_pop_cycle_budget_used(), (uint32_t)k.cycles) << k.name;
        EXPECT_EQ(runtime_pop_instrs_ticked(), 1u) << k.name;
    }
}

// The charge comes before the access: a vertical blank inside the charge is
// seen by the instruction's own read.
uint8_t s_written_by_frame;
void frame_writes_ram() { g_ram[0x0077] = s_written_by_frame; }

TEST_F(Helpers, ChargeComesBeforeTheBusAccess) {
    runtime_set_vblank_callback(frame_writes_ram);
    // Bit 7 of the control register enables the NMI. Without it, no callback would run at the
    // vertical blank.
    g_ppu.ctrl = 0x80;
    g_ram[0x0077] = 0x00;
    s_written_by_frame = 0x42;
    // The frame-cycle count is placed so that this single LDA's charge crosses into the vertical
    // blank, and the callback runs inside the charge.
    runtime_set_vblank_state(29780, 0);
    lda_zp(0x77);
    // The callback is cleared so that later tests run without it.
    runtime_set_vblank_callback(nullptr);
    // If the read had come before the charge, A would be $00 and Z would be 1.
    EXPECT_EQ(g_cpu.a, 0x42);
    EXPECT_EQ(cpu_flag_z(), 0);
}

}  // namespace
