// The PPU transfer queue: room rule and record opener, the flush's bounds,
// order and record formats, the ring wrap, command records, and a producer
// that waits for the NMI to make room.
#include <vector>

#include "game/kernel/kernel.h"
#include "kernel_fixture.h"
#include "runtime/nes.h"
#include "game/ram.h"

namespace {


// Nametable byte with the game's vertical mirroring.
uint8_t nt_byte(uint16_t a) { return g_ppu_nt[((a >> 10) & 1) * 0x400 + (a & 0x3FF)]; }

// Appends bytes at the write index and publishes them.
void put(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) {
        g_ram[XFER_QUEUE + g_ram[XFER_QUEUE_WR]] = b;
        g_ram[XFER_QUEUE_WR] = (uint8_t)(g_ram[XFER_QUEUE_WR] + 1);
    }
}

// A data record of `len` bytes base, base + 1, ... for PPU address `addr`.
void put_data(uint16_t addr, int len, uint8_t base, bool vertical = false) {
    put({(uint8_t)(len | (vertical ? 0x80 : 0)), (uint8_t)(addr >> 8), (uint8_t)addr});
    for (int i = 0; i < len; i++) put({(uint8_t)(base + i)});
}

bool data_at(uint16_t addr, int len, uint8_t base, int step = 1) {
    for (int i = 0; i < len; i++)
        if (nt_byte((uint16_t)(addr + i * step)) != (uint8_t)(base + i)) return false;
    return true;
}

class QueueTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        kernel_bank_init();
        g_ram[PPUCTRL_SHADOW] = 0x10;  // ppuctrl_shadow without NMIs
        nes_write(0x2000, 0x10);
        g_ram[XFER_QUEUE_RD] = g_ram[XFER_QUEUE_WR] = 0;
    }
};

}  // namespace

TEST_F(QueueTest, RoomTest) {
    struct Case {
        uint8_t rd, wr, a, c, z;
    };
    const Case cases[] = {
        {0x40, 0x40, 0x00, 1, 1},  // empty
        {0x23, 0x00, 0x23, 0, 0},  // 35 free
        {0x24, 0x00, 0x24, 1, 1},  // 36 free (the compare's Z)
        {0x10, 0xF0, 0x20, 0, 0},  // wrapped, 32 free
        {0x00, 0x01, 0xFF, 1, 0},  // one byte queued
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rd " << int(c.rd) << " wr " << int(c.wr));
        g_ram[XFER_QUEUE_RD] = c.rd;
        g_ram[XFER_QUEUE_WR] = c.wr;
        func_CFD0();
        EXPECT_EQ(g_cpu.a, c.a);
        EXPECT_EQ(g_cpu.c, c.c);
        EXPECT_EQ(cpu_flag_z(), c.z);
    }
}

TEST_F(QueueTest, OpenerWritesHeaderAndAddressAcrossTheWrap) {
    g_ram[XFER_QUEUE_RD] = g_ram[XFER_QUEUE_WR] = 0xFE;
    g_ram[XFER_ADDR] = 0xC5;
    g_ram[XFER_ADDR + 1] = 0x23;
    g_cpu.a = 0x83;
    g_cpu.y = 0x77;
    func_CFDC();
    EXPECT_EQ(g_ram[XFER_QUEUE + 0xFE], 0x83);
    EXPECT_EQ(g_ram[XFER_QUEUE + 0xFF], 0x23);
    EXPECT_EQ(g_ram[XFER_QUEUE + 0x00], 0xC5);
    EXPECT_EQ(g_cpu.x, 0x01);
    EXPECT_EQ(g_cpu.a, 0xC5);
    EXPECT_EQ(g_cpu.y, 0x77);
    EXPECT_EQ(g_ram[XFER_QUEUE_WR], 0xFE) << "the producer publishes the record itself";
    EXPECT_EQ(g_cpu.s, 0xFD) << "the header was pulled back off the stack";
}

TEST_F(QueueTest, EmptyQueueTouchesNoPpuRegister) {
    g_ppu.ctrl = 0x12;
    g_ppu.addr = 0x2345;
    g_ram[XFER_QUEUE_RD] = g_ram[XFER_QUEUE_WR] = 0x80;
    func_CF3C();
    EXPECT_EQ(g_ppu.ctrl, 0x12);
    EXPECT_EQ(g_ppu.addr, 0x2345);
    EXPECT_EQ(g_ram[XFER_QUEUE_RD], 0x80);
}

// How many records one call copies, by record sizes and what follows.
TEST_F(QueueTest, FlushBounds) {
    struct Case {
        const char* name;
        std::vector<int> lens;  // data records; 0 stands for a $00 command
        int first_call;         // records consumed by the first call
    };
    const Case cases[] = {
        {"seven records of 4 bytes", {4, 4, 4, 4, 4, 4, 4}, 6},
        {"40 and 40 bytes", {40, 40}, 2},
        {"48 and 1 bytes", {48, 1}, 1},
        {"47 then 100: the crossing record is copied whole", {47, 100, 1}, 2},
        {"a command behind data waits", {4, 0, 4}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ram[XFER_QUEUE_RD] = g_ram[XFER_QUEUE_WR] = 0;
        std::vector<uint8_t> ends;
        uint16_t addr = 0x2000;
        for (size_t i = 0; i < c.lens.size(); i++) {
            if (c.lens[i] == 0) {
                put({0x00});
            } else {
                put_data(addr, c.lens[i], (uint8_t)(i * 16 + 1));
            }
            addr = (uint16_t)(addr + 0x80);
            ends.push_back(g_ram[XFER_QUEUE_WR]);
        }
        func_CF3C();
        EXPECT_EQ(g_ram[XFER_QUEUE_RD], ends[c.first_call - 1]);
        addr = 0x2000;
        for (int i = 0; i < c.first_call; i++, addr = (uint16_t)(addr + 0x80)) {
            EXPECT_TRUE(data_at(addr, c.lens[i], (uint8_t)(i * 16 + 1))) << "record " << i;
        }
        if ((size_t)c.first_call < c.lens.size() && c.lens[c.first_call] != 0) {
            EXPECT_NE(nt_byte(addr), (uint8_t)(c.first_call * 16 + 1)) << "the next record waits";
        }
        EXPECT_EQ(g_ppu.addr, 0x0000) << "the data path ends at PPU address $0000";
        for (int i = 0; i < 0x800; i++) g_ppu_nt[i] = 0;
    }
}

TEST_F(QueueTest, VerticalThenHorizontalRecord) {
    g_ram[PPUCTRL_SHADOW] = 0x90;
    put_data(0x2041, 4, 0xA0, true);
    put_data(0x2400, 3, 0xB0);
    func_CF3C();
    EXPECT_TRUE(data_at(0x2041, 4, 0xA0, 32));
    EXPECT_EQ(nt_byte(0x2042), 0x00);
    EXPECT_TRUE(data_at(0x2400, 3, 0xB0));
    // PPUCTRL keeps the last record's value: the shadow with bit 2 clear.
    EXPECT_EQ(g_ppu.ctrl, 0x90);
    EXPECT_EQ(g_ram[XFER_QUEUE_RD], g_ram[XFER_QUEUE_WR]);
}

TEST_F(QueueTest, RecordWrapsFromTheRingEnd) {
    g_ram[XFER_QUEUE_RD] = g_ram[XFER_QUEUE_WR] = 0xFD;
    put_data(0x2105, 6, 0x61);
    EXPECT_EQ(g_ram[XFER_QUEUE_WR], 0x06);
    func_CF3C();
    EXPECT_TRUE(data_at(0x2105, 6, 0x61));
    EXPECT_EQ(g_ram[XFER_QUEUE_RD], 0x06);
}

TEST_F(QueueTest, PaletteCommand) {
    for (int i = 0; i < 32; i++) g_ram[0x0293 + i] = (uint8_t)(0x20 + i);
    put({0x00});
    put_data(0x2000, 2, 0x55);
    func_CF3C();
    // $3F10, $3F14, $3F18 and $3F1C alias the background entries: the
    // sprite palette's first bytes land there last.
    for (int i = 0; i < 32; i++) {
        if (i >= 16 && (i & 3) == 0) continue;  // aliases, never stored
        int want = (i & 3) == 0 ? 0x30 + i : 0x20 + i;
        EXPECT_EQ(g_ppu_pal[i], want) << "entry " << i;
    }
    EXPECT_EQ(g_ppu.addr, 0x0000);
    EXPECT_EQ(g_ram[XFER_QUEUE_RD], 1) << "only the command ran";
    EXPECT_EQ(g_cpu.x, 0x20);
    EXPECT_EQ(g_cpu.y, 0x00);
    func_CF3C();
    EXPECT_TRUE(data_at(0x2000, 2, 0x55));
}

TEST_F(QueueTest, NoOpCommandsConsumeOneByteEach) {
    put({0xFB, 0xFD, 0xFE, 0xFF});
    for (int i = 1; i <= 4; i++) {
        g_ppu.addr = 0x1357;
        func_CF3C();
        EXPECT_EQ(g_ram[XFER_QUEUE_RD], i);
        EXPECT_EQ(g_ppu.addr, 0x1357);
    }
}

TEST_F(QueueTest, RotateCommandTurnsATileRightByOnePixel) {
    uint8_t tile[16];
    for (int k = 0; k < 16; k++) tile[k] = g_chr_ram[0x0120 + k] = (uint8_t)(k * 37 + 1);
    for (int n = 1; n <= 8; n++) {
        put({0xFC, 0x01, 0x20});
        func_CF3C();
        for (int k = 0; k < 16; k++) {
            uint8_t want = (uint8_t)(tile[k] >> (n % 8) | tile[k] << (8 - n % 8));
            EXPECT_EQ(g_chr_ram[0x0120 + k], want) << "pass " << n << " byte " << k;
        }
    }
    EXPECT_EQ(g_ram[XFER_QUEUE_RD], g_ram[XFER_QUEUE_WR]);
    EXPECT_EQ(g_chr_ram[0x0130], 0x00) << "nothing written past the tile";
}

TEST_F(QueueTest, MaskCommandAndsWithTheMaskTable) {
    for (int k = 0; k < 16; k++) g_chr_ram[0x0340 + k] = 0xFF;
    g_chr_ram[0x0350] = 0xEE;
    const uint8_t p = 3;
    put({0xFA, p, 0x03, 0x40});
    func_CF3C();
    for (int k = 0; k < 16; k++) EXPECT_EQ(g_chr_ram[0x0340 + k], K_MASKS[(16 - k + p) & 7]) << "byte " << k;
    EXPECT_EQ(g_chr_ram[0x0350], 0xEE);
    EXPECT_EQ(g_ram[XFER_QUEUE_RD], 4);
    // The command's scratch bytes are left changed.
    EXPECT_EQ(g_ram[TMP2], 0);
    EXPECT_EQ(g_ram[PTR2], p);
}

TEST_F(QueueTest, DrainAndWaitForEmpty) {
    for (int i = 0; i < 13; i++) put_data((uint16_t)(0x2000 + i * 32), 14, (uint8_t)(i * 16));
    func_CFFB();
    EXPECT_EQ(g_ram[XFER_QUEUE_RD], g_ram[XFER_QUEUE_WR]);
    for (int i = 0; i < 13; i++) EXPECT_TRUE(data_at((uint16_t)(0x2000 + i * 32), 14, (uint8_t)(i * 16)));
    EXPECT_EQ(g_cpu.a, g_ram[XFER_QUEUE_WR]);
    func_CFF4();
    EXPECT_EQ(g_cpu.a, g_ram[XFER_QUEUE_WR]);
}

TEST_F(QueueTest, IncrementOne) {
    g_ram[PPUCTRL_SHADOW] = 0x9C;
    func_CF2B();
    EXPECT_EQ(g_ram[PPUCTRL_SHADOW], 0x98);
    EXPECT_EQ(g_ppu.ctrl, 0x98);
    EXPECT_EQ(g_cpu.a, 0x98);
}

// A producer that finds too little room waits until the NMI's lag path has
// flushed part of the queue, then opens its record.
TEST_F(QueueTest, ProducerWaitsForTheNmiToMakeRoom) {
    for (int i = 0; i < 13; i++) put_data((uint16_t)(0x2000 + i * 32), 14, (uint8_t)(i * 16));
    ASSERT_EQ(g_ram[XFER_QUEUE_WR], 221);  // 35 bytes free: no room
    kernel_nmi_on();
    g_ram[NMI_DISPLAY_ON] = 1;  // display on
    g_ram[NMI_READY] = 1;  // lag path: the main loop is busy
    g_ram[STATUS_SPLIT] = 0xFF;
    const uint8_t frames = g_ram[FRAME_COUNTER];
    g_ram[XFER_ADDR] = 0x00;
    g_ram[XFER_ADDR + 1] = 0x27;
    g_cpu.a = 0x05;
    kernel_vblank_after(1000);
    func_CFDC();
    kernel_vblank_far();
    EXPECT_EQ(g_ram[FRAME_COUNTER], (uint8_t)(frames + 1));
    EXPECT_EQ(g_ram[XFER_QUEUE_RD], 4 * 17) << "one flush: four records, the fourth crossing 48 bytes";
    EXPECT_TRUE(data_at(0x2060, 14, 0x30));
    EXPECT_EQ(g_ram[XFER_QUEUE + 221], 0x05);
    EXPECT_EQ(g_ram[XFER_QUEUE + 222], 0x27);
    EXPECT_EQ(g_ram[XFER_QUEUE + 223], 0x00);
    EXPECT_EQ(g_cpu.x, 224);
}
