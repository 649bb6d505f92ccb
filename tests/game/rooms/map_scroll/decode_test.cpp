// Room stream decoding into room_map and the terrain attributes.
#include <cstring>

#include "game/rooms/rooms.h"
#include "rooms_fixture.h"
#include "runtime/nes.h"
#include "game/ram.h"

namespace {

class DecodeTest : public RoomsTest {};

// Decodes room `id` with the area bank mapped.
void decode(int id) {
    rooms_map_bank(R_AREA_BANK);
    g_cpu.a = (uint8_t)id;
    func_D1F6();
}

// Independent reading of the format: bits MSB first from the stream bytes,
// the byte index wrapping at 256.
std::vector<uint8_t> reference_decode(const std::vector<uint8_t>& s, const uint8_t prior[256]) {
    std::vector<uint8_t> m(prior, prior + 256);
    int bit = 0;
    auto take = [&](int n) {
        int v = 0;
        for (int i = 0; i < n; i++, bit++) {
            uint8_t byte = s[(size_t)((bit / 8) & 0xFF)];
            v = v << 1 | ((byte >> (7 - bit % 8)) & 1);
        }
        return v;
    };
    for (int n = 0; n < 256; n++) {
        int c = take(2);
        m[n] = c == 3 ? (uint8_t)take(8) : m[(n + R_COPY_OFFSETS[c]) & 0xFF];
    }
    for (int n = 0xF0; n < 256; n++) m[n] = 0;
    return m;
}

TEST_F(DecodeTest, MissingRoomClearsTheMapAndLeavesTheDecoderAlone) {
    rooms_start({});
    memset(&g_ram[ROOM_MAP], 0x77, 256);
    const uint8_t state[5] = {1, 2, 3, 4, 5};
    memcpy(&g_ram[MAP_DEC_STATE], state, 5);
    g_ram[PTR2] = 0x12;
    g_ram[PTR2 + 1] = 0x34;
    decode(0xFF);
    for (int i = 0; i < 256; i++) ASSERT_EQ(g_ram[0x600 + i], 0) << i;
    EXPECT_EQ(0, memcmp(&g_ram[MAP_DEC_STATE], state, 5));
    EXPECT_EQ(g_ram[PTR2], 0x12);
    EXPECT_EQ(g_ram[PTR2 + 1], 0x34);
    EXPECT_EQ(g_cpu.a, 0);
    EXPECT_EQ(g_cpu.x, 0);
}

// Every cell a literal: 320 bytes of stream, of which only the first 256
// can be addressed, so the last items read the stream's first bytes again.
TEST_F(DecodeTest, AllLiteralStreamWrapsItsInputIndex) {
    std::vector<int> items;
    for (int n = 0; n < 256; n++) items.push_back((n * 37 + 11) & 0xFF);
    RoomsWorld w;
    w.streams[3] = rooms_encode(items);
    ASSERT_EQ(w.streams[3].size(), 320u);
    // What follows the first 256 bytes must not be read: make it different.
    for (size_t i = 256; i < 320; i++) w.streams[3][i] = (uint8_t)~w.streams[3][i - 256];
    rooms_start(w);
    uint8_t prior[256] = {};
    memcpy(&g_ram[ROOM_MAP], prior, 256);
    decode(3);
    std::vector<uint8_t> want = reference_decode(w.streams[3], prior);
    for (int n = 0; n < 256; n++) ASSERT_EQ(g_ram[0x600 + n], want[(size_t)n]) << "cell " << n;
    // The first 204 cells come straight from their literals.
    for (int n = 0; n < 204; n++) ASSERT_EQ(g_ram[0x600 + n], items[(size_t)n]) << n;
}

struct CopyCase {
    const char* name;
    int code;      // every item this copy code
    int expect;    // 0: all cells = prior[255]; 1: every row = prior row 15; 2: see below
};

// Copy codes read room_map as it stands: cells written earlier in this
// decode, or what the previous contents left.
TEST_F(DecodeTest, CopyCodesReadTheMapAsItStands) {
    const CopyCase cases[] = {
        {"left neighbour", 0, 0},
        {"cell above", 1, 1},
        {"above and right", 2, 2},
    };
    for (const CopyCase& k : cases) {
        SCOPED_TRACE(k.name);
        RoomsWorld w;
        w.streams[1] = rooms_encode(std::vector<int>(256, R_COPY(k.code)));
        ASSERT_EQ(w.streams[1].size(), 64u);
        rooms_start(w);
        uint8_t prior[256];
        for (int i = 0; i < 256; i++) prior[i] = (uint8_t)(i ^ 0xA5);
        memcpy(&g_ram[ROOM_MAP], prior, 256);
        decode(1);
        for (int n = 0; n < 0xF0; n++) {
            uint8_t want;
            if (k.expect == 0) want = prior[255];
            else if (k.expect == 1) want = prior[0xF0 + (n & 15)];
            else want = reference_decode(w.streams[1], prior)[(size_t)n];
            ASSERT_EQ(g_ram[0x600 + n], want) << "cell " << n;
        }
        for (int n = 0xF0; n < 256; n++) ASSERT_EQ(g_ram[0x600 + n], 0) << n;
    }
}

TEST_F(DecodeTest, MixedStreamAndIdAliasing) {
    RoomsWorld w;
    w.streams[5] = rooms_encode(rooms_striped(5));
    rooms_start(w);
    // Ids 5 and 133 select the same word of the room table.
    for (int id : {5, 133}) {
        SCOPED_TRACE(id);
        memset(&g_ram[ROOM_MAP], 0xEE, 256);
        decode(id);
        for (int n = 0; n < 256; n++) ASSERT_EQ(g_ram[0x600 + n], rooms_striped_cell(5, n)) << n;
        EXPECT_EQ(g_ram[MAP_DEC_STATE + 1], 0);  // output index wrapped
        EXPECT_EQ(rooms_mapped_bank(), R_AREA_BANK);
    }
}

TEST_F(DecodeTest, TerrainAttributesPackTwoLowNibblesPerByte) {
    rooms_start({});
    rooms_map_bank(9);
    memset(&g_ram[TILE_ATTR], 0xEE, 128);
    g_ram[MATH_REGS] = 0x5A;  // just past tile_attr
    func_D276();
    for (int b = 0; b < 128; b++) {
        uint8_t want = (uint8_t)((r_attr_src(2 * b) & 0x0F) | (r_attr_src(2 * b + 1) << 4));
        ASSERT_EQ(g_ram[0x43C + b], want) << b;
    }
    EXPECT_EQ(g_ram[MATH_REGS], 0x5A);
    EXPECT_EQ(rooms_mapped_bank(), 9);
}

}  // namespace
