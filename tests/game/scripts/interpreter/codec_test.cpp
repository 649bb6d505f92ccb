// The mantra codec: stream layout, check byte, read-back, loader tests,
// round trips, the clear and the apply routines.
#include <vector>

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "runtime/nes.h"
#include "scripts_fixture.h"

namespace {

// The helpers share the cartridge c. with_check must run before start(), which boots the machine
// from c; the other helpers act on the running machine.
class CodecTest : public ScriptsTest {
protected:
    // The loader's own seed and target instructions, as the cartridge
    // holds them (LDA #seed / STA $04CC; LDA $04CC / CMP #target).
    void with_check(uint8_t seed, uint8_t target) {
        c.put(0x9858, {0xA9, seed, 0x8D, 0xCC, 0x04});
        c.put(0x989D, {0xAD, 0xCC, 0x04, 0xC9, target});
    }
    void start() {
        scripts_start(c);
    }
    void cleared_state() {
        func_9570_b12();
    }
    // Every field gets a nonzero value and every list is full, with counts 4, 4, 4, 4, 8. The
    // masks keep entries of the first three lists below 4, of the fourth below 8, and of the last
    // below 32; for example, i = 13 gives 66 & 7 = 2.
    void full_state() {
        g_ram[SPAWN_POINT] = 5;
        g_ram[TITLE_INDEX] = 9;
        g_ram[EVENT_FLAGS] = 0xA5;
        g_ram[EVENT_FLAGS + 1] = 0x3C;
        const uint8_t sel[5] = {3, 2, 1, 6, 17};
        for (int k = 0; k < 5; k++) g_ram[SEL_WEAPON + k] = sel[k];
        const uint8_t counts[5] = {4, 4, 4, 4, 8};
        for (int k = 0; k < 5; k++) g_ram[INV_COUNT + k] = counts[k];
        for (int i = 0; i < 16; i++) g_ram[INV_LISTS + i] = (uint8_t)((i * 5 + 1) & (i < 12 ? 3 : 7));
        for (int i = 0; i < 8; i++) g_ram[INV_LISTS + 16 + i] = (uint8_t)((i * 7 + 3) & 31);
    }
    // Only entries below each list's count are taken, so leftovers past the count do not affect
    // the comparison.
    std::vector<uint8_t> snapshot_fields() {
        std::vector<uint8_t> v = {g_ram[SPAWN_POINT], g_ram[TITLE_INDEX], g_ram[EVENT_FLAGS], g_ram[EVENT_FLAGS + 1]};
        for (int k = 0; k < 5; k++) v.push_back(g_ram[SEL_WEAPON + k]);
        for (int k = 0; k < 5; k++) v.push_back(g_ram[INV_COUNT + k]);
        for (int k = 0; k < 5; k++)
            for (int i = 0; i < g_ram[INV_COUNT + k]; i++) v.push_back(g_ram[INV_LISTS + 4 * k + i]);
        return v;
    }
    // Encode, read the characters back into the entry.
    std::vector<uint8_t> encode_to_entry() {
        // After func_96E5_b12, PW_COUNTS holds the character count. Each func_96F1_b12 call
        // returns the next character in A, with carry set only on the last one.
        func_96E5_b12();
        std::vector<uint8_t> chars;
        int n = g_ram[PW_COUNTS];
        for (int i = 0; i < n; i++) {
            func_96F1_b12();
            chars.push_back(g_cpu.a);
            EXPECT_EQ(g_cpu.c != 0, i == n - 1) << i;
        }
        for (int i = 0; i < 32; i++) g_ram[MANTRA_ENTRY + i] = i < (int)chars.size() ? chars[i] : 0xFF;
        g_ram[MANTRA_COUNT] = (uint8_t)chars.size();
        return chars;
    }
    bool load() {
        func_9850_b12();
        // The loader reports success with carry clear.
        return g_cpu.c == 0;
    }
    ScriptsCart c;
};

TEST_F(CodecTest, ClearedStateIsFiftyNineBitsInTenCharacters) {
    start();
    cleared_state();
    func_96FE_b12();
    EXPECT_EQ(g_ram[PW_COUNTS], 10);
    EXPECT_EQ(g_ram[PW_BYTE_POS], 8);
    EXPECT_EQ(g_ram[PW_BIT_POS], 0);
    const uint8_t want[] = {0xAC, 0x50, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00};
    for (int i = 0; i < 9; i++) EXPECT_EQ(g_ram[PW_BITS + i], want[i]) << i;
}

TEST_F(CodecTest, FullStateIsOneHundredFortySevenBits) {
    start();
    full_state();
    func_96FE_b12();
    EXPECT_EQ(g_ram[PW_COUNTS], 25);
    EXPECT_EQ(g_ram[PW_BYTE_POS], 19);
    // The top five bits of the second bit byte hold the character count, 25.
    EXPECT_EQ(g_ram[PW_BITS + 1] >> 3, 25);
}

// Each pass scrambles the selections, counts and title after encoding, so matching fields
// afterwards can only come from load and decode.
TEST_F(CodecTest, RoundTripRestoresEveryField) {
    with_check(0x5A, 0xC3);
    start();
    for (int pass = 0; pass < 2; pass++) {
        if (pass == 0) cleared_state();
        else full_state();
        std::vector<uint8_t> before = snapshot_fields();
        encode_to_entry();
        // Scramble the state, then load and decode.
        for (int k = 0; k < 5; k++) g_ram[SEL_WEAPON + k] = 0x5A, g_ram[INV_COUNT + k] = 0;
        g_ram[TITLE_INDEX] = 0x0E;
        ASSERT_TRUE(load()) << pass;
        func_95E9_b12();
        EXPECT_EQ(g_cpu.c, 0);
        EXPECT_EQ(snapshot_fields(), before) << pass;
    }
}

// Entries of 1 or 2 characters are refused. So is the full entry when any single character from
// position 3 on is raised by one, wrapping within 0-63.
TEST_F(CodecTest, LoaderRefusesShortEntriesAndChangedCharacters) {
    with_check(0x11, 0x77);
    start();
    full_state();
    std::vector<uint8_t> chars = encode_to_entry();
    ASSERT_TRUE(load());
    for (int n : {1, 2}) {
        for (int i = 0; i < 32; i++) g_ram[MANTRA_ENTRY + i] = i < n ? chars[i] : 0xFF;
        g_ram[MANTRA_COUNT] = (uint8_t)n;
        EXPECT_FALSE(load()) << n;
    }
    for (size_t pos = 3; pos < chars.size(); pos++) {
        for (int i = 0; i < 32; i++) g_ram[MANTRA_ENTRY + i] = i < (int)chars.size() ? chars[i] : 0xFF;
        g_ram[MANTRA_COUNT] = (uint8_t)chars.size();
        g_ram[MANTRA_ENTRY + pos] = (uint8_t)((chars[pos] + 1) & 63);
        EXPECT_FALSE(load()) << pos;
    }
}

TEST_F(CodecTest, DecoderRefusesAListAboveItsCapacity) {
    start();
    full_state();
    g_ram[INV_COUNT + 1] = 5;  // armour: five entries, written in 3 bits
    encode_to_entry();
    ASSERT_TRUE(load());
    // Sentinels: decoding must stop at the list over capacity without writing its count or any
    // later one, while the first list still reads 4.
    g_ram[INV_COUNT + 1] = 0xEE;
    g_ram[INV_COUNT + 2] = 0xEE;
    func_95E9_b12();
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(g_ram[INV_COUNT], 4);
    EXPECT_EQ(g_ram[INV_COUNT + 1], 0xEE);
    EXPECT_EQ(g_ram[INV_COUNT + 2], 0xEE);
}

// Title 3's words sit at index 3 of the word tables at $F747 and $F765. The apply sets LEVEL to
// the title, EXPERIENCE to the first word, and the two low money bytes to the second word, and it
// clears the third money byte.
TEST_F(CodecTest, ApplyTakesExperienceAndMoneyFromTheTitle) {
    tk_cart_put(c.cart, 15, 0xF747 + 2 * 3, {0x34, 0x12});
    tk_cart_put(c.cart, 15, 0xF765 + 2 * 3, {0x78, 0x56});
    scripts_start(c);
    g_ram[MONEY + 2] = 0x99;
    g_ram[TITLE_INDEX] = 3;
    func_95B1_b12();
    EXPECT_EQ(g_ram[LEVEL], 3);
    EXPECT_EQ(g_ram[EXPERIENCE], 0x34);
    EXPECT_EQ(g_ram[EXPERIENCE + 1], 0x12);
    EXPECT_EQ(g_ram[MONEY], 0x78);
    EXPECT_EQ(g_ram[MONEY + 1], 0x56);
    EXPECT_EQ(g_ram[MONEY + 2], 0x00);
    // Title 0 must leave level, experience and all three money bytes at 0.
    g_ram[TITLE_INDEX] = 0;
    func_95B1_b12();
    EXPECT_EQ(g_ram[LEVEL], 0);
    for (int i = 0; i < 2; i++) EXPECT_EQ(g_ram[EXPERIENCE + i], 0);
    for (int i = 0; i < 3; i++) EXPECT_EQ(g_ram[MONEY + i], 0);
}

}  // namespace
