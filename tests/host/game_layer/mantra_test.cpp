#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/game_layer/mantra.h"
#include "game/ram.h"
#include "game/wait_place.h"

namespace {

constexpr int ENTRY = MANTRA_ENTRY, POS = MANTRA_POS, CAP = MANTRA_CAPACITY, COUNT = MANTRA_COUNT, Q = XFER_QUEUE, RD = XFER_QUEUE_RD, WR = XFER_QUEUE_WR;

// The mantra screen's loop in its frame wait, as the game names it (the
// real screen runs in tests/game/scripts/password/screen_test.cpp).
void screen_waiting() { g_wait_place = WAIT_MANTRA; }

// A work-RAM image with the mantra screen open and empty.
struct MantraScreen : ::testing::Test {
    uint8_t ram[2048];
    void SetUp() override {
        mantra_reset();
        screen_waiting();
        memset(ram, 0x5A, sizeof ram);
        memset(ram + ENTRY, 0xFF, 32);
        ram[CAP] = 0x20;
        ram[COUNT] = 0;
        ram[POS] = 0;
        ram[RD] = 0x10;
        ram[WR] = 0x10;
    }
    void TearDown() override {
        mantra_reset();
        g_wait_place = WAIT_NONE;
    }
    // The record of character i (four ring bytes from the index it starts at).
    void expect_record(uint8_t at, int i, char ch) {
        EXPECT_EQ(ram[Q + (uint8_t)(at + 0)], 0x01) << "record " << i;
        EXPECT_EQ(ram[Q + (uint8_t)(at + 1)], 0x21) << "record " << i;
        EXPECT_EQ(ram[Q + (uint8_t)(at + 2)], i < 16 ? 0x28 + i : 0x48 + (i - 16)) << "record " << i;
        EXPECT_EQ(ram[Q + (uint8_t)(at + 3)], (uint8_t)ch) << "record " << i;
    }
};

TEST_F(MantraScreen, SpacesAreDroppedAndRecordsQueued) {
    mantra_set_pending("Ab 9?");
    ASSERT_EQ(mantra_inject(ram), 1);
    const uint8_t codes[] = {0, 27, 61, 63};
    for (int i = 0; i < 4; i++) EXPECT_EQ(ram[ENTRY + i], codes[i]);
    for (int i = 4; i < 32; i++) EXPECT_EQ(ram[ENTRY + i], 0xFF);
    EXPECT_EQ(ram[POS], 4);
    EXPECT_EQ(ram[COUNT], 4);
    const char shown[] = "Ab9?";
    for (int i = 0; i < 4; i++) expect_record((uint8_t)(0x10 + 4 * i), i, shown[i]);
    EXPECT_EQ(ram[WR], 0x20);
    EXPECT_EQ(ram[Q + 0x20], 0x5A);  // nothing beyond the records
    EXPECT_TRUE(mantra_injected());
}

TEST_F(MantraScreen, CommaAndQuestionMark) {
    mantra_set_pending(",?");
    ASSERT_EQ(mantra_inject(ram), 1);
    EXPECT_EQ(ram[ENTRY], 62);
    EXPECT_EQ(ram[ENTRY + 1], 63);
}

// A full mantra is longer than 24 characters; the screen holds 32, and all
// of them are taken (the second row of records starts at $2148).
TEST_F(MantraScreen, LongMantraIsTakenUpToTheScreensCapacity) {
    const std::string m30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd";
    mantra_set_pending(m30.c_str());
    ASSERT_EQ(mantra_inject(ram), 1);
    EXPECT_EQ(ram[COUNT], 30);
    EXPECT_EQ(ram[ENTRY + 29], 29);  // 'd'
    EXPECT_EQ(ram[ENTRY + 30], 0xFF);
    for (int i = 0; i < 30; i++) expect_record((uint8_t)(0x10 + 4 * i), i, m30[(size_t)i]);
    EXPECT_EQ(ram[WR], (uint8_t)(0x10 + 120));
    EXPECT_EQ(ram[POS], 30);

    SetUp();
    const std::string m40 = m30 + "0123456789";
    mantra_set_pending(m40.c_str());
    ASSERT_EQ(mantra_inject(ram), 1);
    EXPECT_EQ(ram[COUNT], 32);
    EXPECT_EQ(ram[POS], 0) << "a full entry leaves the cursor on the first character";
    EXPECT_STREQ(mantra_pending(), m40.substr(0, 32).c_str());
    expect_record((uint8_t)(0x10 + 4 * 31), 31, '1');
    EXPECT_EQ(ram[Q + (uint8_t)(0x10 + 128)], 0x5A);
}

TEST_F(MantraScreen, RecordsWrapAroundTheRing) {
    ram[RD] = ram[WR] = 0xFE;
    mantra_set_pending("XYZ");
    ASSERT_EQ(mantra_inject(ram), 1);
    EXPECT_EQ(ram[Q + 0xFE], 0x01);
    EXPECT_EQ(ram[Q + 0xFF], 0x21);
    EXPECT_EQ(ram[Q + 0x00], 0x28);
    EXPECT_EQ(ram[Q + 0x01], 'X');
    expect_record(0x02, 1, 'Y');
    expect_record(0x06, 2, 'Z');
    EXPECT_EQ(ram[WR], (uint8_t)(0xFE + 12));
}

// The records go in only when the ring has room for all of them next to the
// unread ones; until then the injection waits and touches nothing.
TEST_F(MantraScreen, WaitsForRoomInTheRing) {
    const char* m = "ABCD";  // 16 bytes of records
    struct { uint8_t rd, wr; int injects; } cases[] = {
        {0x10, 0x10, 1},               // empty
        {0x00, (uint8_t)(0x00 + 239), 1},  // 239 unread + 16 = 255: fits
        {0x00, (uint8_t)(0x00 + 240), 0},  // 240 + 16 = 256: would look empty
        {0x11, 0x10, 0},               // 255 unread
        {0x80, 0x30, 1},               // wr behind rd: 176 unread
    };
    for (const auto& c : cases) {
        SetUp();
        ram[RD] = c.rd;
        ram[WR] = c.wr;
        mantra_set_pending(m);
        EXPECT_EQ(mantra_inject(ram), c.injects) << "rd " << int(c.rd) << " wr " << int(c.wr);
        if (!c.injects) {
            EXPECT_EQ(ram[WR], c.wr);
            EXPECT_EQ(ram[ENTRY], 0xFF);
            EXPECT_EQ(ram[COUNT], 0);
            // The flush catches up: the next frame injects.
            ram[RD] = ram[WR];
            EXPECT_EQ(mantra_inject(ram), 1);
        }
    }
}

// Only while the screen's loop waits for a frame: not in its set-up, not in
// play (where the room map can look like an empty entry), at no other wait.
TEST_F(MantraScreen, FillsOnlyInTheScreensFrameWait) {
    const struct {
        int place;
        int injects;
    } cases[] = {{WAIT_NONE, 0}, {WAIT_TITLE, 0}, {WAIT_PLAY, 0}, {WAIT_SCRIPTED_WALK, 0}, {WAIT_MANTRA, 1}};
    for (const auto& c : cases) {
        SetUp();
        mantra_set_pending("ABCDEFGHIJ");
        g_wait_place = c.place;
        EXPECT_EQ(mantra_inject(ram), c.injects) << c.place;
        EXPECT_EQ(ram[ENTRY], c.injects ? 0 : 0xFF);
    }
    EXPECT_EQ(ram[COUNT], 10);
    EXPECT_EQ(ram[POS], 10);
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(ram[ENTRY + i], i);
        expect_record((uint8_t)(0x10 + 4 * i), i, (char)('A' + i));
    }
}

TEST_F(MantraScreen, ScreenMustBeOpenAndEmpty) {
    mantra_set_pending("ABC");
    ram[CAP] = 0;
    EXPECT_EQ(mantra_inject(ram), 0);
    ram[CAP] = 0x20;
    ram[COUNT] = 1;  // the player typed one character
    EXPECT_EQ(mantra_inject(ram), 0);
    ram[COUNT] = 0;
    ram[ENTRY] = 3;
    EXPECT_EQ(mantra_inject(ram), 0);
    EXPECT_FALSE(mantra_injected());
    ram[ENTRY] = 0xFF;
    EXPECT_EQ(mantra_inject(ram), 1);
    // Once only, whatever the screen shows afterwards.
    SetUp();
    EXPECT_EQ(mantra_inject(ram), 0);
}

TEST_F(MantraScreen, UnknownCharacterAbortsAfterStoringThePrefix) {
    mantra_set_pending("AB-C");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(mantra_inject(ram), 0);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[Password] Unknown char '-' at pos 2"), std::string::npos) << err;
    EXPECT_EQ(ram[ENTRY], 0);
    EXPECT_EQ(ram[ENTRY + 1], 1);
    EXPECT_EQ(ram[ENTRY + 2], 0xFF);
    EXPECT_EQ(ram[COUNT], 0);
    EXPECT_EQ(ram[WR], 0x10);
    EXPECT_FALSE(mantra_injected());
    // Slot 0 is filled now, so later frames do not try again.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(mantra_inject(ram), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(MantraScreen, AllSpaceMantraIsNeverInjected) {
    mantra_set_pending("   ");
    EXPECT_EQ(mantra_inject(ram), 0);
    EXPECT_EQ(ram[ENTRY], 0xFF);
    EXPECT_EQ(ram[WR], 0x10);
}

// saves.txt: the first line, checked whole before it is taken.
TEST(MantraFile, FirstLineRules) {
    char dir[] = "/tmp/tk_mantra_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/saves.txt";
    const std::string m24 = "ABCDEFGHIJKLMNOPQRSTUVWX";
    const std::string m32 = m24 + "abcdefgh";
    // What is not taken is said, but for a file with no line at all.
    struct { std::string content; const char* taken; const char* said; } cases[] = {
        {m24 + "\r\n", m24.c_str(), ""},
        {m24 + "\nSECOND\n", m24.c_str(), ""},
        {"AB,?09\n", "AB,?09", ""},
        {m32, m32.c_str(), ""},
        {m32 + "Z", nullptr, "the first line is longer than the 32 characters the mantra screen holds"},
        {std::string(300, 'A'), nullptr, "the first line is longer than the 32"},
        {"ABC DEF\r\n", nullptr, "' ' at position 4 cannot be typed on the mantra screen: not taken"},
        {"ABC-DEF", nullptr, "'-' at position 4 cannot be typed"},
        {std::string("AB\x01") + "C", nullptr, "byte $01 at position 3 cannot be typed"},
        {"\r\n", nullptr, ""},
        {"", nullptr, ""},
    };
    for (const auto& c : cases) {
        mantra_reset();
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(c.content.data(), 1, c.content.size(), f);
        fclose(f);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        int took = mantra_load_file(path.c_str());
        std::string err = ::testing::internal::GetCapturedStderr();
        std::string out = ::testing::internal::GetCapturedStdout();
        if (*c.said)
            EXPECT_NE(err.find(path + ": " + c.said), std::string::npos) << err;
        else
            EXPECT_EQ(err, "");
        EXPECT_EQ(took, c.taken ? 1 : 0) << c.content;
        if (c.taken) {
            EXPECT_STREQ(mantra_pending(), c.taken);
            EXPECT_EQ(out, "[Password] Loaded mantra from saves.txt: \"" + std::string(c.taken) + "\"\n");
        } else {
            EXPECT_EQ(mantra_pending(), nullptr);
            EXPECT_EQ(out, "");
        }
    }
    mantra_reset();
    EXPECT_EQ(mantra_load_file((std::string(dir) + "/missing.txt").c_str()), 0);
    unlink(path.c_str());
    rmdir(dir);
}

}  // namespace
