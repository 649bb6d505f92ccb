// Equipment graphics: the records a reload queues (body, weapon, shield), the
// flushed reload, the equip routines and entries into the body set-up.
#include <vector>

#include "game/player/player.h"
#include "game/ram.h"
#include "hits_fixture.h"
#include "runtime/nes.h"
#include "runtime/ppu/ppu.h"

namespace {

// Bank 8: header words (offsets from the bank start), the list tables, the
// lists and the tile data.
constexpr uint16_t BODY_LISTS = 0x0100, WEAPON_LISTS = 0x0180, SHIELD_LISTS = 0x01C0;
// Tile data sets for body, weapon and shield, each filled by equip_cart with 256 tiles of 16
// bytes; tile t of a set starts at its base + 16 * t, so tile 3 of the weapon set starts at offset
// $2030.
constexpr uint16_t BODY_DATA = 0x1000, WEAPON_DATA = 0x2000, SHIELD_DATA = 0x3000;
// Placed at $ED95 in bank 15; look 6 reads 2, so a reload queues three body tiles for it.
const uint8_t BODY_COUNT[8] = {1, 1, 1, 1, 1, 1, 2, 2};  // tiles minus one by look index
// Placed at $EDC1 in bank 15, also tiles minus one: weapon 1 queues two tiles, the others one
// each.
const uint8_t WEAPON_COUNT[4] = {0, 1, 0, 0};
// CHR destination of each weapon's first tile, stored as little-endian words from $EDC5 in bank
// 15.
const uint16_t WEAPON_ADDR[4] = {0x0400, 0x0500, 0x0600, 0x0700};

// Tile number at position n of list `index` in `set`; the + 1 keeps it from ever being 0, the
// value of bytes not placed. Set 1, list 2, position 0 gives $20 + 10 + 1 = $2B.
uint8_t list_tile(int set, int index, int n) { return (uint8_t)(0x20 * set + 5 * index + n + 1); }
// Byte i of tile `tile` in `set`, taken mod 256; set 0, tile 1, byte 2 gives 0 + 3 + 2 = 5.
uint8_t tile_byte(int set, int tile, int i) { return (uint8_t)(set * 0x40 + tile * 3 + i); }

// Writes w low byte first at offset off of bank 8, which is addressed from $8000.
void put8w(TkCart& c, uint16_t off, uint16_t w) { tk_cart_put(c, 8, (uint16_t)(0x8000 + off), {(uint8_t)w, (uint8_t)(w >> 8)}); }

// The header words at the start of bank 8 point to the list tables and tile data; the shield's
// tile data word ($0A) comes before its list table word ($0C), the reverse of the body and weapon
// order.
TkCart equip_cart() {
    TkCart c = hits_cart();
    put8w(c, 0x0000, BODY_LISTS);
    put8w(c, 0x0002, WEAPON_LISTS);
    put8w(c, 0x0004, BODY_DATA);
    put8w(c, 0x0006, WEAPON_DATA);
    put8w(c, 0x000A, SHIELD_DATA);
    put8w(c, 0x000C, SHIELD_LISTS);
    const uint16_t tables[3] = {BODY_LISTS, WEAPON_LISTS, SHIELD_LISTS};
    const uint16_t data[3] = {BODY_DATA, WEAPON_DATA, SHIELD_DATA};
    for (int set = 0; set < 3; set++) {
        for (int index = 0; index < 8; index++) {
            // Each list holds 8 tile numbers at $0400 + $100 * set + $10 * index, e.g. set 1, list
            // 2 at $0520; the set's table stores that offset as its word at 2 * index.
            uint16_t list = (uint16_t)(0x0400 + set * 0x100 + index * 0x10);
            put8w(c, (uint16_t)(tables[set] + 2 * index), list);
            for (int n = 0; n < 8; n++) tk_cart_put(c, 8, (uint16_t)(0x8000 + list + n), {list_tile(set, index, n)});
        }
        for (int t = 0; t < 256; t++)
            for (int i = 0; i < 16; i++)
                tk_cart_put(c, 8, (uint16_t)(0x8000 + data[set] + 16 * t + i), {tile_byte(set, t, i)});
    }
    // The count and weapon address tables the reload reads sit in bank 15, not bank 8.
    tk_cart_put_bytes(c, 15, 0xED95, BODY_COUNT, 8);
    tk_cart_put_bytes(c, 15, 0xEDC1, WEAPON_COUNT, 4);
    for (int w = 0; w < 4; w++) tk_cart_put(c, 15, (uint16_t)(0xEDC5 + 2 * w), {(uint8_t)WEAPON_ADDR[w], (uint8_t)(WEAPON_ADDR[w] >> 8)});
    return c;
}

// One tile a reload must move: its CHR destination, its set (0 body, 1 weapon, 2 shield) and its
// tile number from the list.
struct Tile {
    uint16_t dest;
    int set, tile;
};

// The tiles a reload must queue for this equipment, in order.
std::vector<Tile> expected_tiles(uint8_t armor, uint8_t shield, uint8_t weapon) {
    std::vector<Tile> out;
    // Two looks per armour, the odd one with a shield; shield values of 3 and up mean none, so
    // armour 2 with shield 0 is look 5 and with shield 3 look 4.
    int look = armor * 2 + (shield < 3 ? 1 : 0);
    // Body tiles go from CHR $0000 up in 16-byte steps; the count table holds tiles minus one,
    // hence the <=.
    for (int n = 0; n <= BODY_COUNT[look]; n++) out.push_back({(uint16_t)(0x10 * n), 0, list_tile(0, look, n)});
    // Weapon $FF means nothing shown and queues no weapon tiles.
    if (weapon != 0xFF)
        for (int n = 0; n <= WEAPON_COUNT[weapon]; n++)
            out.push_back({(uint16_t)(WEAPON_ADDR[weapon] + 0x10 * n), 1, list_tile(1, weapon, n)});
    // A shield always takes six tiles from $0300, read from list `shield` of the shield set.
    if (shield < 3)
        for (int n = 0; n < 6; n++) out.push_back({(uint16_t)(0x0300 + 0x10 * n), 2, list_tile(2, shield, n)});
    return out;
}

// Checks the records queued from index `from` on against the tiles.
void expect_records(uint8_t from, const std::vector<Tile>& tiles) {
    // Queue indices are bytes, so a record running past $05FF continues at $0500.
    uint8_t at = from;
    for (size_t k = 0; k < tiles.size(); k++) {
        SCOPED_TRACE(testing::Message() << "record " << k);
        // Each record is 19 bytes: the length $10, the destination high then low byte, then the 16
        // data bytes.
        EXPECT_EQ(g_ram[0x500 + at], 0x10);
        EXPECT_EQ(g_ram[0x500 + (uint8_t)(at + 1)], tiles[k].dest >> 8);
        EXPECT_EQ(g_ram[0x500 + (uint8_t)(at + 2)], tiles[k].dest & 0xFF);
        for (int i = 0; i < 16; i++)
            ASSERT_EQ(g_ram[0x500 + (uint8_t)(at + 3 + i)], tile_byte(tiles[k].set, tiles[k].tile, i)) << i;
        at = (uint8_t)(at + 19);
    }
    // The write index must end just past the last record.
    EXPECT_EQ(g_ram[XFER_QUEUE_WR], at);
}

void equip(uint8_t armor, uint8_t shield, uint8_t weapon) {
    g_ram[SEL_ARMOR] = armor;
    g_ram[SEL_SHIELD] = shield;
    g_ram[WEAPON_SHOWN] = weapon;
    g_ram[XFER_QUEUE_RD] = g_ram[XFER_QUEUE_WR] = 0;
    // A marker no look can take, so a test sees whether the routine wrote the index.
    g_ram[GFX_INDEX] = 0x77;
}

class EquipTest : public HitsTest {
protected:
    void SetUp() override { hits_start(equip_cart()); }
};

TEST_F(EquipTest, ReloadQueuesBodyWeaponAndShieldTiles) {
    struct Case {
        // look is the GFX_INDEX the reload must leave and count_after its GFX_COUNT: 6 with a
        // shield worn, $FF without.
        uint8_t armor, shield, weapon, look, count_after;
    } cases[] = {
        {2, 0, 1, 5, 6},     // with a shield: look 5
        {2, 3, 1, 4, 0xFF},  // without: look 4, no shield set
        {3, 0xFF, 0, 6, 0xFF},
        {0, 2, 0xFF, 1, 6},  // no weapon tiles
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << (int)k.armor << " " << (int)k.shield << " " << (int)k.weapon);
        equip(k.armor, k.shield, k.weapon);
        uint8_t s = g_cpu.s;
        func_ED45();
        // The reload must leave the stack balanced.
        EXPECT_EQ(g_cpu.s, s);
        expect_records(0, expected_tiles(k.armor, k.shield, k.weapon));
        EXPECT_EQ(g_ram[GFX_INDEX], k.look);
        EXPECT_EQ(g_ram[GFX_COUNT], k.count_after);
        // Bank 14 must be mapped again on return, in the RAM copy and in the runtime alike.
        EXPECT_EQ(g_ram[CURRENT_PRG_BANK], 14);
        EXPECT_EQ(g_current_bank, 14);
    }
}

TEST_F(EquipTest, RecordDataWrapsAroundTheQueue) {
    equip(0, 3, 0xFF);
    g_ram[XFER_QUEUE_RD] = g_ram[XFER_QUEUE_WR] = 0xF8;
    // Armour 0 with no shield or weapon queues two body tiles, 38 bytes, so the write index wraps
    // from $F8 to $1E.
    func_ED45();
    // First record: header at $F8-$FA, data at $FB-$FF and $00-$0A.
    expect_records(0xF8, expected_tiles(0, 3, 0xFF));
    // Byte 15 of the first tile: $FB + 15 wraps to $0A.
    EXPECT_EQ(g_ram[0x500 + 0x0A], tile_byte(0, list_tile(0, 0, 0), 15));
    EXPECT_EQ(g_ram[XFER_QUEUE_WR], (uint8_t)(0xF8 + 2 * 19));
}

TEST_F(EquipTest, FlushedReloadWritesBodyAndWeaponAndLeavesTheShieldQueued) {
    equip(1, 1, 1);
    std::vector<Tile> tiles = expected_tiles(1, 1, 1);
    func_ED12();
    // Equipment 1, 1, 1 queues 2 body, 2 weapon and 6 shield tiles, so the shield's records start
    // at tile 4.
    size_t shield_from = tiles.size() - 6;
    for (size_t k = 0; k < shield_from; k++)
        for (int i = 0; i < 16; i++)
            ASSERT_EQ(g_chr_ram[tiles[k].dest + i], tile_byte(tiles[k].set, tiles[k].tile, i)) << k << " " << i;
    // The shield's CHR is still 0, so none of its tiles was written.
    for (int i = 0; i < 16; i++) EXPECT_EQ(g_chr_ram[0x0300 + i], 0);
    uint8_t rd = g_ram[XFER_QUEUE_RD];
    // Six shield records of 19 bytes, 114 bytes, remain between the read and write indices.
    EXPECT_EQ((uint8_t)(g_ram[XFER_QUEUE_WR] - rd), 6 * 19);
    std::vector<Tile> shield(tiles.begin() + (long)shield_from, tiles.end());
    expect_records(rd, shield);
    EXPECT_EQ(g_ram[CURRENT_PRG_BANK], 14);
}

TEST_F(EquipTest, EquipRoutinesStoreTheSelectionAndReload) {
    // equip_weapon inside a building changes only the selection.
    equip(0, 3, 2);
    g_ram[MAP_AREA] = 4;
    // A carries the new weapon; the routine must return with carry clear.
    g_cpu.a = 1;
    g_cpu.c = 1;
    func_EDEC();
    EXPECT_EQ(g_ram[SEL_WEAPON], 1);
    EXPECT_EQ(g_ram[WEAPON_SHOWN], 2);
    EXPECT_EQ(g_ram[XFER_QUEUE_WR], 0);
    // GFX_INDEX keeps its marker: no reload ran.
    EXPECT_EQ(g_ram[GFX_INDEX], 0x77);
    EXPECT_EQ(g_cpu.c, 0);
    // Outside it shows the weapon and reloads.
    equip(0, 3, 2);
    g_ram[MAP_AREA] = 1;
    g_cpu.a = 1;
    g_cpu.c = 1;
    func_EDEC();
    EXPECT_EQ(g_ram[SEL_WEAPON], 1);
    EXPECT_EQ(g_ram[WEAPON_SHOWN], 1);
    expect_records(0, expected_tiles(0, 3, 1));
    EXPECT_EQ(g_cpu.c, 0);
    // Armour and shield.
    equip(0, 3, 0xFF);
    g_cpu.a = 3;
    g_cpu.c = 1;
    // Armour 3 with no shield gives look 3 * 2 = 6.
    func_EE05();
    EXPECT_EQ(g_ram[SEL_ARMOR], 3);
    EXPECT_EQ(g_ram[GFX_INDEX], 6);
    EXPECT_EQ(g_cpu.c, 0);
    equip(3, 3, 0xFF);
    g_cpu.a = 0;
    // Shield 0 on armour 3 gives look 7 and queues the shield's six tiles.
    func_EE0D();
    EXPECT_EQ(g_ram[SEL_SHIELD], 0);
    EXPECT_EQ(g_ram[GFX_INDEX], 7);
    expect_records(0, expected_tiles(3, 0, 0xFF));
}

TEST_F(EquipTest, BodySetUpEntriesStartFromTheirInstruction) {
    struct Case {
        uint16_t entry;
        // a and x go into A and X; look is the list the entry must reach and tmp0 the TMP0 it must
        // leave. $ED90 with 5 and $ED91 with $0A reach the same list, so $ED91 takes A already
        // doubled.
        uint8_t a, x, look, tmp0;
    } cases[] = {
        {0xED85, 0x04, 0x00, 5, BODY_COUNT[5]},  // OR 1 into armour * 2
        {0xED87, 0x06, 0x00, 6, BODY_COUNT[6]},  // the look index as given
        {0xED8D, 0x09, 0x05, 5, 0x09},           // tile count in A, look in X
        {0xED90, 0x05, 0x00, 5, 0x33},           // doubling: tmp0 untouched
        {0xED91, 0x0A, 0x00, 5, 0x33},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.entry);
        // Marker values that show which entries write GFX_INDEX and TMP0.
        g_ram[GFX_INDEX] = 0x77;
        g_ram[TMP0] = 0x33;
        g_cpu.a = k.a;
        g_cpu.x = k.x;
        EXPECT_EQ(call_by_address(k.entry), 1);
        // Look 5 expects $8000 + $0400 + $50 = $8450.
        uint16_t list = (uint16_t)(0x8000 + 0x0400 + k.look * 0x10);
        EXPECT_EQ(g_ram[GFX_LIST_PTR] | g_ram[GFX_LIST_PTR + 1] << 8, list);
        EXPECT_EQ(g_ram[TMP0], k.tmp0);
        // Only the two earliest entries store the look into GFX_INDEX.
        if (k.entry <= 0xED87) {
            EXPECT_EQ(g_ram[GFX_INDEX], k.look);
        }
        EXPECT_EQ(g_ram[CURRENT_PRG_BANK], 14);
    }
}

TEST_F(EquipTest, CopyLoopEntryFinishesTheRecordThroughTheLoopHead) {
    // A record stopped after 5 of its 16 bytes: bank 8 mapped, the caller's
    // bank on the stack, Y = 4 (the byte just stored), X = its queue index.
    g_ram[0x100 + g_cpu.s] = 14;
    g_cpu.s--;
    hits_map_bank(8);
    uint16_t src = 0x8000 + BODY_DATA + 16 * 7;
    g_ram[PTR1] = (uint8_t)src;
    g_ram[PTR1 + 1] = (uint8_t)(src >> 8);
    // Destination $02F0, so the single 16-byte advance at the record's end lands on $0300.
    g_ram[CHR_DEST] = 0xF0;
    g_ram[CHR_DEST + 1] = 0x02;
    for (int i = 0; i < 5; i++) g_ram[0x500 + 0x43 + i] = tile_byte(0, 7, i);
    g_cpu.y = 4;
    g_cpu.x = 0x43 + 4;
    uint8_t s = g_cpu.s;
    EXPECT_EQ(call_by_address(0xEF2A), 1);
    for (int i = 0; i < 16; i++) EXPECT_EQ(g_ram[0x500 + 0x43 + i], tile_byte(0, 7, i)) << i;
    // The write index ends 16 past the record's first byte: $43 + 16 = $53.
    EXPECT_EQ(g_ram[XFER_QUEUE_WR], 0x43 + 16);
    // S rises by one: finishing the record pops the caller's bank.
    EXPECT_EQ(g_cpu.s, (uint8_t)(s + 1));
    EXPECT_EQ(g_ram[CURRENT_PRG_BANK], 14);
    EXPECT_EQ(g_ram[CHR_DEST] | g_ram[CHR_DEST + 1] << 8, 0x0300);  // counted once
}

}  // namespace
