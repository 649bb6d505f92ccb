// Shifts, the cell-to-nametable address, the xfer_addr adders and the
// transfer-queue appenders.
#include <cstring>

#include "game/text/text.h"
#include "helpers_fixture.h"
#include "runtime/nes.h"
#include "runtime/translate.h"

namespace {

using Bytes = std::vector<uint8_t>;

class QueueTest : public HelpersTest {};

// Low byte at $E8, high byte at $E9.
uint16_t xfer_addr() { return (uint16_t)(g_ram[0xE8] | g_ram[0xE9] << 8); }
void set_xfer_addr(uint16_t a) {
    g_ram[0xE8] = (uint8_t)a;
    g_ram[0xE9] = (uint8_t)(a >> 8);
}
// The index wraps in 8 bits, so from $FE a read of 4 bytes takes $5FE, $5FF, $500 and $501.
Bytes queue_bytes(uint8_t from, int n) {
    Bytes out;
    for (int i = 0; i < n; i++) out.push_back(g_ram[0x500 + (uint8_t)(from + i)]);
    return out;
}

// Each entry is a different point in a run of shifts. $F786 shifts $F0 right four times to $0F
// with the last carry 0, and $F785 shifts once more, giving $07 with C = 1. Going left, $F78D
// takes $1F through three shifts to $F8, and $F78B takes $0F through five shifts to $E0 with C =
// 1.
TEST_F(QueueTest, Shifts) {
    const struct {
        uint16_t addr;
        uint8_t in, out, c, n;
    } cases[] = {
        {0xF785, 0xF0, 0x07, 1, 0}, {0xF786, 0xF0, 0x0F, 0, 0}, {0xF785, 0x0F, 0x00, 0, 0},
        {0xF78B, 0x0F, 0xE0, 1, 1}, {0xF78C, 0x0F, 0xF0, 0, 1}, {0xF78D, 0x1F, 0xF8, 0, 1},
        {0xF78C, 0x10, 0x00, 1, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.addr << " " << (int)k.in);
        g_cpu.a = k.in;
        g_cpu.x = 0x12;
        g_cpu.y = 0x34;
        call_by_address(k.addr);
        EXPECT_EQ(g_cpu.a, k.out);
        EXPECT_EQ(g_cpu.c, k.c);
        EXPECT_EQ(cpu_flag_n(), k.n);
        EXPECT_EQ(cpu_flag_z(), k.out == 0);
        EXPECT_EQ(g_cpu.x, 0x12);
        EXPECT_EQ(g_cpu.y, 0x34);
    }
}

// The address is $2000 plus $400 for the nametable plus row × 32, with the column OR-ed in.
// Nametable 1, row 29, column 31 gives $2400 + $3A0 = $27A0, then $27BF. Nametable 3 gives the
// same $400 as nametable 1.
TEST_F(QueueTest, CellToNametableAddress) {
    const struct {
        uint8_t nt, row, col;
        uint16_t addr;
    } cases[] = {
        {1, 29, 31, 0x27BF}, {0, 8, 5, 0x2105}, {0, 0, 0, 0x2000}, {3, 3, 7, 0x2467},
        {0, 1, 0x25, 0x2025},  // the column is OR-ed in, not added
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << (int)k.nt << " " << (int)k.row << " " << (int)k.col);
        g_ram[0x0D] = k.nt;
        g_ram[0xEB] = k.row;
        g_ram[0xEA] = k.col;
        // Carry is set on entry; C = 0 and an unchanged nametable afterwards show the routine
        // clears the carry before adding.
        g_cpu.c = 1;
        func_F804();
        EXPECT_EQ(xfer_addr(), k.addr);
        EXPECT_EQ(g_cpu.a, (uint8_t)k.addr);
        EXPECT_EQ(g_cpu.c, 0);
        EXPECT_EQ(g_ram[0x0D], k.nt);
    }
}

// A and C come from the low-byte add, while Z and N come from the high byte. $13F8 + $88 leaves A
// = $80 but N = 0, because the high byte is $14. $FFE0 + 32 wraps to a high byte of 0, so Z is
// set.
TEST_F(QueueTest, Adders) {
    const struct {
        const char* name;
        uint16_t entry, before;
        uint8_t a, z, c;  // entry A and flags
        uint16_t after;
        uint8_t a_out, c_out, z_out, n_out;
    } cases[] = {
        {"+16", 0xF81E, 0x2000, 0, 0, 0, 0x2010, 0x10, 0, 0, 0},
        {"+8 carrying: flags of the high byte", 0xF822, 0x20FC, 0, 0, 0, 0x2104, 0x04, 1, 0, 0},
        {"+32 to $FFE0: high byte 0", 0xF826, 0xFFE0, 0, 0, 0, 0x0000, 0x00, 1, 1, 0},
        {"+A", 0xF828, 0x13F8, 0x10, 0, 0, 0x1408, 0x08, 1, 0, 0},
        {"+A into $80", 0xF828, 0x13F8, 0x88, 0, 0, 0x1480, 0x80, 1, 0, 0},
        {"after the load of 16, Z clear: += A", 0xF820, 0x2000, 0x05, 0, 0, 0x2005, 0x05, 0, 0, 0},
        {"after the load of 16, Z set: += 8", 0xF820, 0x2000, 0x00, 1, 0, 0x2008, 0x08, 0, 0, 0},
        {"after the CLC: += A + carry", 0xF829, 0x2000, 0x10, 0, 1, 0x2011, 0x11, 0, 0, 0},
        {"lone RTS", 0xF831, 0x2345, 0x77, 1, 1, 0x2345, 0x77, 1, 1, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        set_xfer_addr(k.before);
        g_cpu.a = k.a;
        cpu_set_flag_z(k.z);
        g_cpu.c = k.c;
        // N is cleared first so that the n_out check sees only what the routine set.
        cpu_set_flag_n(0);
        g_cpu.x = 0x12;
        g_cpu.y = 0x34;
        call_by_address(k.entry);
        EXPECT_EQ(xfer_addr(), k.after);
        EXPECT_EQ(g_cpu.a, k.a_out);
        EXPECT_EQ(g_cpu.c, k.c_out);
        EXPECT_EQ(cpu_flag_z(), k.z_out);
        EXPECT_EQ(cpu_flag_n(), k.n_out);
        EXPECT_EQ(g_cpu.x, 0x12);
        EXPECT_EQ(g_cpu.y, 0x34);
    }
}

// func_F839 stores A into the ring from index X for Y - 2 bytes, advancing X and stopping when Y
// reaches 2. X = $FC with Y = 10 fills $5FC-$5FF and then $500-$503.
TEST_F(QueueTest, RepeatAppendsYMinusTwo) {
    const struct {
        uint8_t x, y;
        int n;
    } cases[] = {{0x10, 3, 1}, {0x10, 10, 8}, {0xFC, 10, 8}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << (int)k.x << " " << (int)k.y);
        memset(&g_ram[0x500], 0x00, 256);
        g_cpu.a = 0xA5;
        g_cpu.x = k.x;
        g_cpu.y = k.y;
        func_F839();
        for (int i = 0; i < 256; i++) {
            // (i - x) taken in 8 bits finds the bytes written, including those that wrapped past
            // $FF.
            bool in = (uint8_t)(i - k.x) < k.n;
            ASSERT_EQ(g_ram[0x500 + i], in ? 0xA5 : 0x00) << i;
        }
        EXPECT_EQ(g_cpu.x, (uint8_t)(k.x + k.n));
        EXPECT_EQ(g_cpu.y, 2);
        EXPECT_EQ(cpu_flag_z(), 1);
        EXPECT_EQ(g_cpu.c, 1);
        EXPECT_EQ(g_ram[0x20], 0x40);  // left to the caller
    }
}

// func_F842 copies the byte at ($EC)+Y into the ring at X, then advances both. With Y = 4 that is
// $0304 = $64, stored at $5FE.
TEST_F(QueueTest, SourceAppendersCopyFromThePointer) {
    for (int i = 0; i < 16; i++) g_ram[0x300 + i] = (uint8_t)(0x60 + i);
    g_ram[0xEC] = 0x00;
    g_ram[0xED] = 0x03;
    g_cpu.x = 0xFE;
    g_cpu.y = 4;
    func_F842();
    EXPECT_EQ(g_ram[0x5FE], 0x64);
    EXPECT_EQ(g_cpu.x, 0xFF);
    EXPECT_EQ(g_cpu.y, 5);
    // Eight bytes from ($EC), wrapping the ring.
    g_ram[0xEC] = 0x08;
    g_cpu.x = 0xFC;
    g_cpu.a = 0x99;
    // The result shows func_F63E starts at offset 0, whatever the Y of 5 left by func_F842. It
    // copies $0308-$030F while X runs from $FC to $04, and it returns with Y = 8 and A = 0.
    func_F63E();
    EXPECT_EQ(queue_bytes(0xFC, 8), (Bytes{0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F}));
    EXPECT_EQ(g_cpu.x, 0x04);
    EXPECT_EQ(g_cpu.y, 8);
    EXPECT_EQ(g_cpu.a, 0);
    EXPECT_EQ(cpu_flag_z(), 1);
}

// func_F84A writes a record (count, address high, address low, then count copies of A) and
// advances $20 past it. With wr = $F0 and count 32 the record is 35 bytes long, and $20 ends at
// ($F0 + 35) & $FF = $13.
TEST_F(QueueTest, FillRecordIsQueuedAndCommitted) {
    const struct {
        uint8_t wr, fill, count;
    } cases[] = {{0xF0, 0x00, 32}, {0x10, 0x5A, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << (int)k.wr << " " << (int)k.count);
        g_ram[0x1F] = g_ram[0x20] = k.wr;
        set_xfer_addr(0x2345);
        memset(&g_ram[0x500], 0xEE, 256);
        g_cpu.a = k.fill;
        g_cpu.y = k.count;
        uint8_t s = g_cpu.s;
        func_F84A();
        Bytes want = {k.count, 0x23, 0x45};
        want.insert(want.end(), k.count, k.fill);
        EXPECT_EQ(queue_bytes(k.wr, (int)want.size()), want);
        // The $EE background after the record shows nothing is written beyond it.
        EXPECT_EQ(g_ram[0x500 + (uint8_t)(k.wr + want.size())], 0xEE);
        EXPECT_EQ(g_ram[0x20], (uint8_t)(k.wr + want.size()));
        EXPECT_EQ(g_cpu.x, g_ram[0x20]);
        EXPECT_EQ(g_cpu.a, k.fill);
        EXPECT_EQ(g_cpu.y, 0);
        EXPECT_EQ(cpu_flag_z(), 1);
        EXPECT_EQ(g_cpu.s, s);
    }
    // After the push: the fill byte is the one above the stack pointer.
    g_ram[0x1F] = g_ram[0x20] = 0x40;
    tk_push8(0x77);
    uint8_t s = g_cpu.s;
    g_cpu.a = 0x11;
    g_cpu.y = 2;
    // func_F84B takes its fill byte from the stack, not from A, and pops it, so S rises by one.
    func_F84B();
    EXPECT_EQ(queue_bytes(0x40, 5), (Bytes{0x02, 0x23, 0x45, 0x77, 0x77}));
    EXPECT_EQ(g_cpu.s, (uint8_t)(s + 1));
}

// func_F832 writes the header from the width at $020A and the transfer address, leaving X = $43
// past the header and Y as the count. It leaves $20 at $40, so the record is not committed.
TEST_F(QueueTest, WindowWidthRecordIsOpenedNotCommitted) {
    g_ram[0x20A] = 0x0C;
    set_xfer_addr(0x2184);
    func_F832();
    EXPECT_EQ(queue_bytes(0x40, 3), (Bytes{0x0C, 0x21, 0x84}));
    EXPECT_EQ(g_cpu.x, 0x43);
    EXPECT_EQ(g_cpu.y, 0x0C);
    EXPECT_EQ(g_ram[0x20], 0x40);
}

}  // namespace
