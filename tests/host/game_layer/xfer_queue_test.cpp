// The transfer-queue walker: records stepped by their length and wrapped
// round the ring, the text patterns applied to their data, appended records
// and the dump.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/ram.h"
#include "host/game_layer/text_encoders.h"
#include "host/game_layer/xfer_queue.h"
#include "overrides/text_override.h"

namespace {

struct XferQueue : ::testing::Test {
    uint8_t ram[0x800];
    uint8_t wr = 0xF8;
    void SetUp() override {
        memset(ram, 0, sizeof ram);
        text_override_init();
        ram[XFER_QUEUE_RD] = wr;
        record({0x00, 0x3F, 0x00});                                // palette command: no data
        record({0x06, 0x20, 0x40, 'O', 'X', 'C', 'A', 'T', 'C'});  // wraps from $05FF to $0500
        record({0xFA, 0x11, 0x22});                                // a command above $F9
        record({0x82, 0x21, 0x00, 'C', 'A'});                      // flag bit set, shorter than the pattern
        ram[XFER_QUEUE_WR] = wr;
    }
    void TearDown() override { text_override_init(); }
    void record(std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) ram[XFER_QUEUE + wr++] = b;
    }
};

TEST_F(XferQueue, WalkVisitsEachRecordOnce) {
    std::vector<std::string> seen;
    int n = xfer_queue_walk(
        ram,
        [](uint8_t*, const XferRecord& r, void* ctx) {
            char line[64];
            snprintf(line, sizeof line, "%02X %02X %02X%02X +%d", r.pos, r.first, r.b1, r.b2, r.data_len);
            static_cast<std::vector<std::string>*>(ctx)->push_back(line);
            return 1;
        },
        &seen);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(seen, (std::vector<std::string>{"F8 00 3F00 +0", "FB 06 2040 +6", "04 FA 1122 +0", "07 82 2100 +2"}));
    // A visitor that stops at once sees one record; an empty queue none.
    EXPECT_EQ(xfer_queue_walk(ram, [](uint8_t*, const XferRecord&, void*) { return 0; }, nullptr), 1);
    ram[XFER_QUEUE_RD] = ram[XFER_QUEUE_WR];
    EXPECT_EQ(xfer_queue_walk(ram, [](uint8_t*, const XferRecord&, void*) { return 1; }, nullptr), 0);
}

// A write index no record boundary reaches: the walk stops after 256.
TEST_F(XferQueue, WalkIsBoundedWhenNoRecordEndsAtTheWriteIndex) {
    memset(ram + XFER_QUEUE, 0x01, 256);  // every record 4 bytes long: never at $01
    ram[XFER_QUEUE_RD] = 0;
    ram[XFER_QUEUE_WR] = 1;
    EXPECT_EQ(xfer_queue_walk(ram, [](uint8_t*, const XferRecord&, void*) { return 1; }, nullptr), 256);
}

TEST_F(XferQueue, TextPatternsRewriteTileData) {
    text_override_register_ascii("CAT", "D", ascii_encode);   // shorter: padded with $20
    text_override_register_ascii("OX", "FROG", ascii_encode);  // longer: cut
    xfer_queue_apply_text(ram);
    std::vector<uint8_t> data;
    for (int i = 0; i < 6; i++) data.push_back(ram[XFER_QUEUE + (uint8_t)(0xFB + 3 + i)]);
    EXPECT_EQ(data, (std::vector<uint8_t>{'F', 'R', 'D', 0x20, 0x20, 'C'}));
    EXPECT_EQ(ram[XFER_QUEUE + 0x07 + 3], 'C');
    EXPECT_EQ(ram[XFER_QUEUE + 0x05], 0x11);  // a command's bytes are no data
    EXPECT_EQ(ram[XFER_QUEUE_RD], 0xF8);
    EXPECT_EQ(ram[XFER_QUEUE_WR], wr);
}

TEST_F(XferQueue, AppendWritesARecordAndMovesTheWriteIndex) {
    EXPECT_EQ(xfer_queue_unread(ram), 0x14);
    const uint8_t tiles[] = {7, 8};
    uint8_t at = ram[XFER_QUEUE_WR];
    xfer_queue_append(ram, 0x2128, tiles, 2);
    EXPECT_EQ(ram[XFER_QUEUE_WR], (uint8_t)(at + 5));
    EXPECT_EQ(xfer_queue_unread(ram), 0x19);
    const uint8_t want[] = {0x02, 0x21, 0x28, 7, 8};
    EXPECT_EQ(memcmp(ram + XFER_QUEUE + at, want, sizeof want), 0);
}

TEST_F(XferQueue, DumpNamesEachRecord) {
    testing::internal::CaptureStdout();
    xfer_queue_dump(ram);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "[TextOverride] buffer rd=0xf8 wr=0x0c\n"
              "[TextOverride]   [0] TILES count=0 ppu=0x3f00 flags=0x00 tiles=\n"
              "[TextOverride]   [1] TILES count=6 ppu=0x2040 flags=0x00 tiles=4f 58 43 41 54 43 \n"
              "[TextOverride]   [2] SPECIAL 0xfa param=0x11,0x22\n"
              "[TextOverride]   [3] TILES count=2 ppu=0x2100 flags=0x80 tiles=43 41 \n");
    ram[XFER_QUEUE_RD] = ram[XFER_QUEUE_WR];
    testing::internal::CaptureStdout();
    xfer_queue_dump(ram);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[TextOverride] buffer rd=0x0c wr=0x0c\n[TextOverride]   (empty)\n");
}

}  // namespace
