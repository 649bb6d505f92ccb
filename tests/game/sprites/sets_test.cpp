// The set routines, the slot searches, the renderer's alternate entries and
// the dispatcher cases of every metasprite entry.
#include <cstring>
#include <string>

#include "game/sprites/sprites.h"
#include "kit/dispatch_check.h"
#include "runtime/nes.h"
#include "runtime/translate.h"
#include "sprites_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class SetsTest : public SpritesTest {};

TEST_F(SetsTest, NumberSelectsTheWordOfItsSet) {
    const struct {
        void (*fn)();
        int set, number, caller;
    } cases[] = {
        {func_F057, 0, 0x00, 12}, {func_F057, 0, 0x85, 12}, {func_F039, 1, 0x7F, 14},
        {func_F039, 1, 0xFF, 14}, {func_F01B, 2, 0x05, 3},  {func_F01B, 2, 0x85, 7},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "set " << k.set << " number " << k.number);
        sp_start(sp_cart());
        sp_map(k.caller);
        g_ram[0x27] = 0x80;
        g_ram[0x28] = 0x40;
        uint8_t s = g_cpu.s;
        g_cpu.a = (uint8_t)k.number;
        k.fn();
        // The 1 x 1 record of (set, number): X offset = number, attribute = set.
        EXPECT_EQ(sp_entry(0), (Bytes{0x60, 0x01, (uint8_t)k.set, (uint8_t)(0x80 + k.number)}));
        uint16_t ptr0 = (uint16_t)(SP_TABLE[k.set] + (k.number >= 0x80 ? 0x100 : 0));
        EXPECT_EQ(g_ram[0x02], 0x00);  // header byte 3 of the record
        EXPECT_EQ(g_ram[0x03], ptr0 >> 8);
        EXPECT_EQ(sp_mapped(), k.caller);
        EXPECT_EQ(g_ram[0x100], k.caller);
        EXPECT_EQ(g_cpu.x, k.caller);
        EXPECT_EQ(g_cpu.a, 0);
        EXPECT_EQ(g_cpu.c, 1);
        EXPECT_EQ(g_cpu.s, s);
    }
}

TEST_F(SetsTest, HighestLiveSlot) {
    const struct {
        const char* name;
        Bytes types;  // slots 0-7
        uint8_t c, y, a;
    } cases[] = {
        {"all free", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0, 0xFF, 0xFF},
        {"only slot 0", {0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1, 0, 0x12},
        {"slot 7 first", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, 1, 7, 0x08},
        {"type $80 counts", {0xFF, 0xFF, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1, 2, 0x80},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        sp_start(sp_cart());
        memcpy(&g_ram[0x2CC], k.types.data(), 8);
        g_cpu.x = 0x5A;
        func_F00B();
        EXPECT_EQ(g_cpu.c, k.c);
        EXPECT_EQ(g_cpu.y, k.y);
        EXPECT_EQ(g_cpu.a, k.a);
        EXPECT_EQ(g_cpu.x, 0x5A);
    }
    // Entered at the compare with slot 3's type in A: a free slot goes on
    // through the dispatcher at the loop head with slot 2.
    sp_start(sp_cart());
    memset(&g_ram[0x2CC], 0xFF, 8);
    g_ram[0x2CC + 1] = 0x33;
    g_cpu.a = 0xFF;
    g_cpu.y = 3;
    EXPECT_EQ(call_by_address(0xF010), 1);
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(g_cpu.y, 1);
}

TEST_F(SetsTest, ClassScanTailWithoutLoopingBack) {
    sp_start(sp_cart());
    uint64_t mark = g_dispatch_diag.dispatch_miss_count;
    g_cpu.a = 7;
    g_cpu.x = 3;
    func_F000();
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(g_cpu.x, 3);
    g_cpu.a = 6;
    g_cpu.x = 0;
    func_F000();
    EXPECT_EQ(g_cpu.c, 0);
    EXPECT_EQ(g_cpu.x, 0xFF);
    g_cpu.x = 0;
    func_F006();
    EXPECT_EQ(g_cpu.c, 0);
    EXPECT_EQ(g_cpu.x, 0xFF);
    cpu_set_flag_z(1);
    func_F002();
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(g_dispatch_diag.dispatch_miss_count, mark);  // $EFFA never reached
}

TEST_F(SetsTest, OneInstructionEntriesTouchOnlyTheCarry) {
    const struct {
        uint16_t addr;
        int carry;  // -1: unchanged
    } cases[] = {{0xF004, 1}, {0xF005, -1}, {0xF009, 0}, {0xF00A, -1}, {0xF014, 1}, {0xF01A, -1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.addr);
        sp_start(sp_cart());
        for (uint8_t c0 : {0, 1}) {
            g_cpu.a = 0x11;
            g_cpu.x = 0x22;
            g_cpu.y = 0x33;
            cpu_set_flag_n(1);
            cpu_set_flag_z(0);
            g_cpu.v = 1;
            g_cpu.c = c0;
            uint8_t s = g_cpu.s;
            int top = g_recomp_stack_top;
            EXPECT_EQ(call_by_address(k.addr), 1);
            EXPECT_EQ(g_cpu.c, k.carry < 0 ? c0 : k.carry);
            EXPECT_EQ(g_cpu.a, 0x11);
            EXPECT_EQ(g_cpu.x, 0x22);
            EXPECT_EQ(g_cpu.y, 0x33);
            EXPECT_EQ(cpu_flag_n(), 1);
            EXPECT_EQ(cpu_flag_z(), 0);
            EXPECT_EQ(g_cpu.v, 1);
            EXPECT_EQ(g_cpu.s, s);
            EXPECT_EQ(g_recomp_stack_top, top);
        }
    }
}

// ---- the renderer's alternate entries ----

const Bytes TWO_BY_TWO = {0x11, 0xF8, 0xF0, 0x08, 0x10, 0x01, 0xFF, 0xF8, 0x41, 0x12, 0x80};

class EntryTest : public SpritesTest {
protected:
    void SetUp() override {
        TkCart c = sp_cart();
        sp_put_record(c, 0, 0x20, SP_FREE, TWO_BY_TWO);
        cart_ = c;
    }
    // The machine as the set-up leaves it for the 2 x 2 record at ($80,
    // $60), bank 7 mapped, bank 12 pushed as the caller's.
    void after_setup() {
        sp_start(cart_);
        sp_map(12);
        s0_ = g_cpu.s;
        sp_push(12);
        sp_map(7);
        uint16_t data = (uint16_t)(SP_FREE + 4);
        g_ram[0x3A] = (uint8_t)data;
        g_ram[0x3B] = (uint8_t)(data >> 8);
        g_ram[0x3C] = 0x78;
        g_ram[0x3E] = 0x00;
        g_ram[0x3D] = 0x70;
        g_ram[0x3F] = 0x00;
        g_ram[0x40] = 1;
        g_ram[0x41] = 1;
        g_ram[0x43] = 0;
        g_ram[0x02] = 0x08;
        g_ram[0x33] = 0x10;
        g_cpu.c = 0;
    }
    // The buffer after a whole draw through $F057.
    std::vector<uint8_t> reference(uint8_t attr) {
        sp_start(cart_);
        sp_map(12);
        g_ram[0x27] = 0x80;
        g_ram[0x28] = 0x60;
        g_ram[0x29] = attr;
        g_ram[0x33] = 0x10;
        g_cpu.a = 0x20;
        func_F057();
        return std::vector<uint8_t>(&g_ram[0x700], &g_ram[0x800]);
    }
    void expect_done(const std::vector<uint8_t>& oam) {
        EXPECT_EQ(0, memcmp(oam.data(), &g_ram[0x700], 256));
        EXPECT_EQ(g_cpu.s, s0_);
        EXPECT_EQ(sp_mapped(), 12);
        EXPECT_EQ(g_ram[0x33], 0);
        EXPECT_EQ(g_cpu.a, 0);
    }
    TkCart cart_;
    uint8_t s0_ = 0;
};

TEST_F(EntryTest, MirrorTestEntriesDecideOnAOrZ) {
    std::vector<uint8_t> mirrored = reference(0x40);
    // sprite_attr bit 6 is clear here, so only the cell attributes' own
    // bits show; the layout is the mirrored one.
    for (int i = 0; i < 3; i++) mirrored[4 * (i == 0 ? 0 : i == 1 ? 32 : 1) + 2] ^= 0x40;
    const struct {
        uint16_t addr;
        uint8_t a, z;
    } cases[] = {{0xF0E5, 0x40, 0}, {0xF0E7, 0x00, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.addr);
        after_setup();
        g_ram[0x29] = 0x00;
        g_cpu.a = k.a;
        cpu_set_flag_z(k.z);
        call_by_address(k.addr);
        expect_done(mirrored);
    }
    // Z set at $F0E7 draws unmirrored, whatever sprite_attr says.
    std::vector<uint8_t> plain = reference(0x00);
    after_setup();
    g_ram[0x29] = 0x00;
    g_cpu.a = 0x00;
    cpu_set_flag_z(1);
    call_by_address(0xF0E7);
    expect_done(plain);
}

TEST_F(EntryTest, LoopEntriesContinueThroughTheDispatcher) {
    std::vector<uint8_t> plain = reference(0x00);
    std::vector<uint8_t> mirrored = reference(0x40);
    // Inside the first unmirrored cell, after its $FF test, the column
    // count pushed: the next cell continues at $F0F8, the next row at $F0F1.
    after_setup();
    sp_push(1);
    g_ram[0x42] = 0;
    g_cpu.y = 0;
    call_by_address(0xF0FE);
    expect_done(plain);
    // The mirrored cell step with the row start done.
    after_setup();
    g_ram[0x29] = 0x40;
    g_ram[0x42] = 1;
    g_cpu.y = 0;
    call_by_address(0xF1AC);
    expect_done(mirrored);
}

TEST_F(EntryTest, RowStartPushesAAsTheColumnCount) {
    after_setup();
    g_ram[0x29] = 0x00;
    g_cpu.y = 0;
    g_cpu.a = 0;  // later rows get one column
    call_by_address(0xF0F3);
    EXPECT_EQ(sp_entry(0), (Bytes{0x70, 0x20, 0x01, 0x78}));
    EXPECT_EQ(sp_entry(32), (Bytes{0x78, 0x08, 0x41, 0x78}));
    EXPECT_EQ(sp_written(), 2);  // ($12,$80) lies outside the single column
    EXPECT_EQ(g_ram[0x40], 0x00);  // the count pulled at the last row end
    EXPECT_EQ(g_cpu.y, 5);
    EXPECT_EQ(g_cpu.s, s0_);
    EXPECT_EQ(sp_mapped(), 12);
}

TEST_F(EntryTest, ExitEntryMapsAAndPullsNothing) {
    sp_start(cart_);
    sp_map(7);
    g_ram[0x33] = 0x10;
    g_ram[0x26] = 0x03;
    uint8_t s = g_cpu.s;
    g_cpu.a = 9;
    call_by_address(0xF176);
    EXPECT_EQ(g_cpu.s, s);
    EXPECT_EQ(sp_mapped(), 9);
    EXPECT_EQ(g_ram[0x100], 9);
    EXPECT_EQ(g_cpu.x, 9);
    EXPECT_EQ(g_cpu.a, 0);
    EXPECT_EQ(g_ram[0x33], 0);
    EXPECT_EQ(g_ram[0x26], 0);
}

TEST(SpritesDispatcher, EveryEntryIsACase) {
    static const uint16_t ENTRIES[] = {
        0xF000, 0xF002, 0xF004, 0xF005, 0xF006, 0xF007, 0xF009, 0xF00A, 0xF00B, 0xF00D, 0xF010, 0xF012,
        0xF014, 0xF01A, 0xF01B, 0xF01C, 0xF020, 0xF022, 0xF029, 0xF039, 0xF03A, 0xF040, 0xF046, 0xF047,
        0xF04A, 0xF050, 0xF054, 0xF057, 0xF058, 0xF05B, 0xF05C, 0xF063, 0xF064, 0xF06E, 0xF072, 0xF088,
        0xF089, 0xF08A, 0xF08B, 0xF091, 0xF0A3, 0xF0A8, 0xF0AA, 0xF0AD, 0xF0B8, 0xF0BA, 0xF0C7, 0xF0C9,
        0xF0CB, 0xF0D0, 0xF0D7, 0xF0E5, 0xF0E7, 0xF0F0, 0xF0F1, 0xF0F3, 0xF0F4, 0xF0F8, 0xF0FC, 0xF0FE,
        0xF100, 0xF111, 0xF14D, 0xF175, 0xF176, 0xF181, 0xF1A8, 0xF1AC, 0xF1C9, 0xF1D0, 0xF1F1, 0xF228,
    };
    EXPECT_EQ(sizeof ENTRIES / sizeof ENTRIES[0], 72u);
    std::string table = tk_read_text("generated/dispatch_table.cpp");
    std::string missing = tk_read_text("generated/dispatch_missing.cpp");
    TK_REQUIRE_DISPATCH_TABLE(table);
    tk_expect_dispatch_cases(table, missing, ENTRIES, sizeof ENTRIES / sizeof ENTRIES[0]);
}

}  // namespace
