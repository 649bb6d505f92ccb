// PPU register sequences: write toggle, t and fine X, the $2007 buffer and
// increments, palette and nametable mirroring, sprite memory, the status-read
// heuristic and the diagnostics.
#include "ppu_fixture.h"

#include "runtime/recomp_stack.h"

#include <gtest/gtest.h>

#include "kit/temp_dir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Writes the high byte, then the low byte, to $2006. It relies on the write toggle being at the
// first write, so callers that leave it at the second read $2002 first.
void set_addr(uint16_t a) {
    ppu_write_reg(0x2006, (uint8_t)(a >> 8));
    ppu_write_reg(0x2006, (uint8_t)a);
}

TEST(PpuRegs, StatusReadClearsVblankAndResetsToggle) {
    ppu_fresh();
    // Only the vblank bit is set, so the first read must report it and the second must find it
    // cleared by that read.
    g_ppu.status = 0x80;
    ppu_write_reg(0x2005, 0x10);  // X write; toggle now 1
    EXPECT_EQ(ppu_read_reg(0x2002) & 0x80, 0x80);
    EXPECT_EQ(ppu_read_reg(0x2002) & 0x80, 0x00);
    ppu_write_reg(0x2005, 0x28);  // after the read this is an X write again
    EXPECT_EQ(g_ppu.scroll_x, 0x28);
    // Latch 1 means the next $2005/$2006 write is the second of a pair. The status read had reset
    // it to 0, so the 0x28 write was taken as X.
    EXPECT_EQ(g_ppu.latch, 1);
}

TEST(PpuRegs, OtherRegistersReadZero) {
    ppu_fresh();
    g_ppu.ctrl = 0x90;
    // None of these returns a value on read, even with ctrl holding 0x90. $2002, $2004 and $2007
    // are left out because they do return data.
    for (uint16_t r : {0x2000, 0x2001, 0x2003, 0x2005, 0x2006}) EXPECT_EQ(ppu_read_reg(r), 0) << std::hex << r;
}

TEST(PpuRegs, ScrollAndAddressBuildT) {
    ppu_fresh();
    ppu_write_reg(0x2000, 0x03);
    ppu_write_reg(0x2005, 0x7D);  // coarse X 15, fine X 5
    ppu_write_reg(0x2005, 0x5E);  // coarse Y 11, fine Y 6
    // Worked t: ctrl 0x03 puts nametable 3 in bits 10-11 (0x0C00), coarse X 15 is 0x0F, coarse Y
    // 11 << 5 is 0x160, and fine Y 6 << 12 is 0x6000. Their sum is 0x6D6F.
    EXPECT_EQ(g_ppu.t, 0x6D6F);
    EXPECT_EQ(g_ppu.fine_x, 5);
    EXPECT_EQ(g_ppu.scroll_from_t_valid, 1);

    // The bytes are zeroed first, so the sync can only pass by rebuilding them from t: X = 15*8+5
    // = 0x7D, Y = 11*8+6 = 0x5E.
    g_ppu.scroll_x = g_ppu.scroll_y = 0;
    runtime_sync_scroll_from_t();
    EXPECT_EQ(g_ppu.scroll_x, 0x7D);
    EXPECT_EQ(g_ppu.scroll_y, 0x5E);
    EXPECT_EQ(g_ppu_render.last_sync.t, 0x6D6F);

    // $2006: the first write keeps the low byte of t and clears bit 14; the
    // second completes the address and ends scroll-from-t.
    ppu_write_reg(0x2006, 0x7F);
    // t keeps its low byte 0x6F and takes 0x7F & 0x3F as its high byte with bit 14 clear, giving
    // 0x3F6F. addr holds the unmasked 0x7F00.
    EXPECT_EQ(g_ppu.t, 0x3F6F);
    EXPECT_EQ(g_ppu.addr, 0x7F00);
    ppu_write_reg(0x2006, 0x21);
    EXPECT_EQ(g_ppu.t, 0x3F21);
    EXPECT_EQ(g_ppu.addr, 0x3F21);
    EXPECT_EQ(g_ppu.scroll_from_t_valid, 0);
    EXPECT_EQ(g_ppu.latch, 0);
}

TEST(PpuRegs, SyncFromVTakesNametableBits) {
    ppu_fresh();
    // Bit 7 is set so the check on ctrl shows only the low two bits being replaced: 0x80 | 3 =
    // 0x83.
    ppu_write_reg(0x2000, 0x80);
    ppu_write_reg(0x2005, 0x03);  // fine X 3
    ppu_read_reg(0x2002);          // toggle back to the first write
    // 0x0C45 splits as bits 10-11 = 3, bits 5-9 = 0x45 >> 5 = 2, and bits 0-4 = 5. Fine Y is 0, so
    // scroll Y is 16, and scroll X is 5*8 plus fine X 3 = 43.
    set_addr(0x0C45);              // v: nametable 3, coarse Y 2, coarse X 5
    runtime_sync_scroll_from_v();
    EXPECT_EQ(g_ppu.scroll_x, (5 << 3) | 3);
    EXPECT_EQ(g_ppu.scroll_y, 2 << 3);
    EXPECT_EQ(g_ppu.ctrl, 0x83);
}

TEST(PpuRegs, FirstAddressWriteUnmaskedReachesPalette) {
    ppu_fresh();
    ppu_write_reg(0x2006, 0x7F);  // g_ppu.addr $7F00: accesses $3F00
    ppu_write_reg(0x2007, 0x21);
    // The access masks the address to 14 bits: 0x7F00 & 0x3FFF = 0x3F00, palette entry 0.
    EXPECT_EQ(g_ppu_pal[0], 0x21);
}

TEST(PpuRegs, ReadBufferAndIncrements) {
    // With horizontal mirroring $2000 maps to offset 0 of g_ppu_nt, so $2041 lands at index 0x41.
    ppu_fresh(MIRROR_HORIZONTAL);
    // Increment 1: a row of bytes.
    set_addr(0x2041);
    for (uint8_t v : {0x11, 0x22, 0x33}) ppu_write_reg(0x2007, v);
    EXPECT_EQ(g_ppu_nt[0x41], 0x11);
    EXPECT_EQ(g_ppu_nt[0x43], 0x33);
    EXPECT_EQ(g_ppu.addr, 0x2044);

    // Increment 32: a column.
    ppu_write_reg(0x2000, 0x04);
    // ctrl bit 2 selects a step of 32: $2005, $2025, $2045, leaving addr at $2065.
    set_addr(0x2005);
    for (uint8_t v : {0xA1, 0xA2, 0xA3}) ppu_write_reg(0x2007, v);
    EXPECT_EQ(g_ppu_nt[0x05], 0xA1);
    EXPECT_EQ(g_ppu_nt[0x25], 0xA2);
    EXPECT_EQ(g_ppu_nt[0x45], 0xA3);
    EXPECT_EQ(g_ppu.addr, 0x2065);

    // Buffered reads: the first returns the (cleared) buffer.
    ppu_write_reg(0x2000, 0x00);
    // 0x99 is put in the buffer before the $2006 pair, yet the first read returns 0, so that pair
    // leaves the buffer at zero.
    g_ppu.data_buf = 0x99;
    set_addr(0x2041);
    EXPECT_EQ(ppu_read_reg(0x2007), 0x00);
    EXPECT_EQ(ppu_read_reg(0x2007), 0x11);
    EXPECT_EQ(ppu_read_reg(0x2007), 0x22);
    EXPECT_EQ(g_ppu.addr, 0x2044);

    // Reads step by 32 as well.
    ppu_write_reg(0x2000, 0x04);
    set_addr(0x2005);
    // This read only loads the buffer with 0xA1 from $2005. Each later read returns the byte
    // fetched by the one before.
    ppu_read_reg(0x2007);
    EXPECT_EQ(ppu_read_reg(0x2007), 0xA1);
    EXPECT_EQ(ppu_read_reg(0x2007), 0xA2);
    EXPECT_EQ(g_ppu.addr, 0x2065);

    // Pattern memory goes through the buffer too.
    ppu_write_reg(0x2000, 0x00);
    g_chr_ram[0x0123] = 0x5A;
    set_addr(0x0123);
    EXPECT_EQ(ppu_read_reg(0x2007), 0x00);
    // A pattern read returns the old buffer and keeps the fetched byte for the next read.
    EXPECT_EQ(g_ppu.data_buf, 0x5A);
}

TEST(PpuRegs, PaletteReadsAreImmediateAndLoadTheNametableBelow) {
    struct Case {
        int mirroring;
        int table_base;
    } cases[] = {{MIRROR_ONE_LOWER, 0}, {MIRROR_ONE_UPPER, 0x400}, {MIRROR_VERTICAL, 0x400},
                 {MIRROR_HORIZONTAL, 0x400}};
    for (const Case& c : cases) {
        ppu_fresh(c.mirroring);
        g_ppu_pal[0x05] = 0x27;
        // Distinct bytes at offset 0x305 of both physical tables show which one the buffer load
        // chose.
        g_ppu_nt[0x000 + 0x305] = 0x0A;
        g_ppu_nt[0x400 + 0x305] = 0x0B;
        // Reading $3F05 returns palette entry 5 at once and fills the buffer from $2F05. That is
        // offset 0x305 of the fourth table ($2C00), which reaches physical offset 0 only in
        // one-screen-lower mode.
        set_addr(0x3F05);
        EXPECT_EQ(ppu_read_reg(0x2007), 0x27) << c.mirroring;
        EXPECT_EQ(g_ppu.data_buf, g_ppu_nt[c.table_base + 0x305]) << c.mirroring;
    }
}

TEST(PpuRegs, PaletteMirrors) {
    ppu_fresh();
    set_addr(0x3F10);
    // $3F10 writes entry 0 and $3F14 entry 4, while $3F11 keeps its own entry.
    ppu_write_reg(0x2007, 0x0F);
    EXPECT_EQ(g_ppu_pal[0x00], 0x0F);
    set_addr(0x3F14);
    ppu_write_reg(0x2007, 0x16);
    EXPECT_EQ(g_ppu_pal[0x04], 0x16);
    set_addr(0x3F04);
    // Reading entry 4 and then its $3F14 mirror must give the same byte.
    uint8_t a = ppu_read_reg(0x2007);
    set_addr(0x3F14);
    EXPECT_EQ(ppu_read_reg(0x2007), a);
    set_addr(0x3F11);  // sprite palettes proper are not mirrored
    ppu_write_reg(0x2007, 0x2A);
    EXPECT_EQ(g_ppu_pal[0x11], 0x2A);
    EXPECT_EQ(g_ppu_pal[0x01], 0x00);
    set_addr(0x3FE3);  // the 32 entries repeat up to $3FFF
    ppu_write_reg(0x2007, 0x31);
    // 0x3FE3 & 0x1F = 0x03.
    EXPECT_EQ(g_ppu_pal[0x03], 0x31);
}

TEST(PpuRegs, NametableMirroring) {
    // For each mode: the physical offset reached by $2000, $2400, $2800,
    // $2C00 (and $3000, which repeats $2000).
    struct Case {
        int mirroring;
        int offsets[5];
    } cases[] = {
        {MIRROR_ONE_LOWER, {0x000, 0x000, 0x000, 0x000, 0x000}},
        {MIRROR_ONE_UPPER, {0x400, 0x400, 0x400, 0x400, 0x400}},
        {MIRROR_VERTICAL, {0x000, 0x400, 0x000, 0x400, 0x000}},
        {MIRROR_HORIZONTAL, {0x000, 0x000, 0x400, 0x400, 0x000}},
    };
    // $3000 reaches the same physical place as $2000 in every mode.
    const uint16_t bases[5] = {0x2000, 0x2400, 0x2800, 0x2C00, 0x3000};
    for (const Case& c : cases) {
        for (int k = 0; k < 5; k++) {
            // The state is fresh for every write so the nonzero count sees this one byte only.
            ppu_fresh(c.mirroring);
            set_addr((uint16_t)(bases[k] + 0x1F7));
            ppu_write_reg(0x2007, (uint8_t)(0x40 + k));
            EXPECT_EQ(g_ppu_nt[c.offsets[k] + 0x1F7], 0x40 + k) << "mode " << c.mirroring << " base " << k;
            int written = 0;
            // Exactly one nonzero byte across the 0x1000 bytes proves the write went to one place.
            for (int i = 0; i < 0x1000; i++) written += g_ppu_nt[i] != 0;
            EXPECT_EQ(written, 1);
        }
    }
}

TEST(PpuRegs, PatternWritesAndChrRom) {
    ppu_fresh();
    // $1FFF is the last pattern byte.
    set_addr(0x1FFF);
    ppu_write_reg(0x2007, 0x77);
    EXPECT_EQ(g_chr_ram[0x1FFF], 0x77);

    // With pattern memory marked as ROM the write is dropped, but the address still steps by one.
    g_chr_is_rom = 1;
    set_addr(0x0100);
    ppu_write_reg(0x2007, 0x55);
    EXPECT_EQ(g_chr_ram[0x0100], 0x00);
    EXPECT_EQ(g_ppu.addr, 0x0101);
    // g_chr_is_rom is global, so it must be cleared for later tests.
    g_chr_is_rom = 0;
}

TEST(PpuRegs, SpriteMemoryPort) {
    ppu_fresh();
    ppu_write_reg(0x2003, 0x10);
    // Byte i goes to oam[(0x10 + i) & 0xFF], so i = 255 lands at 0x0F and oamaddr wraps back to
    // 0x10.
    for (int i = 0; i < 256; i++) ppu_write_reg(0x2004, (uint8_t)i);
    EXPECT_EQ(g_ppu.oamaddr, 0x10);  // 256 writes wrap to the start
    EXPECT_EQ(g_ppu_oam[0x10], 0);
    EXPECT_EQ(g_ppu_oam[0x0F], 255);
    ppu_write_reg(0x2003, 0x20);
    // oam[0x20] holds the byte written when i was 0x10. Two equal reads with oamaddr still 0x20
    // show that $2004 reads do not advance.
    EXPECT_EQ(ppu_read_reg(0x2004), 0x10);
    EXPECT_EQ(ppu_read_reg(0x2004), 0x10);
    EXPECT_EQ(g_ppu.oamaddr, 0x20);
}

// The status-bar split as the game's NMI polls it: two scroll writes, then
// BIT $2002 until bit 6 is clear, then until it is set.
TEST(PpuRegs, PollingHeuristicAnswersTheSplitWait) {
    ppu_fresh();
    // The later ctrl write of 0x90 is the status-bar setting captured below: 0x90 & 0x38 = 0x10
    // for ctrl_hud.
    g_ppu.ctrl = 0x91;
    ppu_vblank_begin();
    ppu_vblank_end();
    // Keeps bits 0-4, sets vblank and leaves bit 6 clear, as the start of the polling.
    g_ppu.status = 0x80 | (g_ppu.status & 0x1F);  // as the host frame leaves it
    ppu_write_reg(0x2000, 0x90);
    ppu_write_reg(0x2005, 0x00);
    ppu_write_reg(0x2005, 0x00);

    // The first two reads count up spr0_reads with bit 6 clear. The third reports bit 6, resets
    // the count and copies the current scroll and ctrl bits as the status-bar set.
    uint8_t r1 = ppu_read_reg(0x2002);
    EXPECT_EQ(r1 & 0xC0, 0x80);
    EXPECT_EQ(g_ppu.spr0_reads, 1);
    uint8_t r2 = ppu_read_reg(0x2002);
    EXPECT_EQ(r2 & 0x40, 0);
    EXPECT_EQ(g_ppu.spr0_reads, 2);
    uint8_t r3 = ppu_read_reg(0x2002);
    EXPECT_EQ(r3 & 0x40, 0x40);
    EXPECT_EQ(g_ppu.spr0_reads, 0);
    EXPECT_EQ(g_ppu.split_active, 0);
    EXPECT_EQ(g_ppu.scroll_x_hud, 0);
    EXPECT_EQ(g_ppu.scroll_y_hud, 0);
    EXPECT_EQ(g_ppu.ctrl_hud, 0x10);

    // A fourth read finds the stored flag: clear, and the split is active.
    EXPECT_EQ(ppu_read_reg(0x2002) & 0x40, 0);
    EXPECT_EQ(g_ppu.split_active, 1);
}

TEST(PpuRegs, AnyRegisterWriteRestartsTheCount) {
    ppu_fresh();
    // Each listed write, including one to $2002, restarts the count, so three more reads are
    // needed before bit 6 appears.
    for (uint16_t reg : {0x2000, 0x2001, 0x2002, 0x2003, 0x2005, 0x2006, 0x2007}) {
        ppu_fresh();
        ppu_read_reg(0x2002);
        ppu_read_reg(0x2002);
        ppu_write_reg(reg, 0x00);
        EXPECT_EQ(ppu_read_reg(0x2002) & 0x40, 0) << std::hex << reg;
        EXPECT_EQ(ppu_read_reg(0x2002) & 0x40, 0) << std::hex << reg;
        EXPECT_EQ(ppu_read_reg(0x2002) & 0x40, 0x40) << std::hex << reg;
    }
}

TEST(PpuRegs, ZapperKeepsTheCountAcrossNmiWrites) {
    ppu_fresh();
    int cycles, depth;
    // Saves the cycle count and depth so they can be put back at the end.
    runtime_get_vblank_state(&cycles, &depth);
    g_zapper.enabled = 1;
    ppu_read_reg(0x2002);
    ppu_read_reg(0x2002);
    // With the zapper enabled, a write at depth 2 leaves the count alone, while at depth 1 it
    // resets it.
    runtime_set_vblank_state(cycles, 2);  // inside the injected NMI
    ppu_write_reg(0x2001, 0x1E);
    EXPECT_EQ(g_ppu.spr0_reads, 2);
    runtime_set_vblank_state(cycles, 1);
    ppu_write_reg(0x2001, 0x1E);
    EXPECT_EQ(g_ppu.spr0_reads, 0);
    runtime_set_vblank_state(cycles, depth);
    g_zapper.enabled = 0;
}

TEST(PpuRegs, PredictionPathWhenEnabled) {
    ppu_fresh();
    int cycles, depth;
    runtime_get_vblank_state(&cycles, &depth);
    // Prediction is enabled for this test only; the option and predicted line are restored at the
    // end.
    g_ppu_options.spr0_predict_disable = 0;
    g_ppu_render.predicted_spr0_scanline = 40;
    g_ppu.scroll_x = 0x30;
    g_ppu.ctrl = 0x18;
    runtime_set_vblank_state(341 * 39 / 3, depth);  // line 39: not yet
    EXPECT_EQ(ppu_read_reg(0x2002) & 0x40, 0);
    EXPECT_EQ(g_ppu.split_active, 0);
    // 341*40/3 + 1 = 4547, and 4547 × 3 = 13641, past 40*341 = 13640. The read reports the hit,
    // activates the split and takes the current scroll X and ctrl as the status-bar set.
    runtime_set_vblank_state(341 * 40 / 3 + 1, depth);  // line 40
    EXPECT_EQ(ppu_read_reg(0x2002) & 0x40, 0x40);
    EXPECT_EQ(g_ppu.split_active, 1);
    EXPECT_EQ(g_ppu.scroll_x_hud, 0x30);
    EXPECT_EQ(g_ppu.ctrl_hud, 0x18);
    EXPECT_EQ(g_ppu.spr0_reads, 0);
    g_ppu_options.spr0_predict_disable = 1;
    g_ppu_render.predicted_spr0_scanline = 240;
    runtime_set_vblank_state(cycles, depth);
}

TEST(PpuRegs, VblankSideEffects) {
    ppu_fresh();
    // vblank begin must give 0x80 | (0x5F & 0x1F) = 0x9F, dropping bit 6.
    g_ppu.status = 0x5F;
    g_ppu.ctrl = 0xBB;
    g_ppu.scroll_x = 9;
    g_ppu.scroll_y = 7;
    g_ppu.scroll_x_hud = 3;
    g_ppu.split_active = 1;
    g_ppu.spr0_reads = 2;
    // Leaves the toggle at 1. vblank begin keeps both t and the toggle.
    ppu_write_reg(0x2005, 0x44);  // t / fine X must survive
    uint16_t t = g_ppu.t;
    ppu_vblank_begin();
    EXPECT_EQ(g_ppu.status, 0x80 | 0x1F);
    EXPECT_EQ(g_ppu.scroll_x, 0);
    EXPECT_EQ(g_ppu.scroll_y, 0);
    EXPECT_EQ(g_ppu.scroll_x_hud, 0);
    // 0xBB & 0x38 = 0x38.
    EXPECT_EQ(g_ppu.ctrl_hud, 0x38);
    EXPECT_EQ(g_ppu.split_active, 0);
    EXPECT_EQ(g_ppu.spr0_reads, 0);
    EXPECT_EQ(g_ppu.t, t);
    EXPECT_EQ(g_ppu.latch, 1);
    ppu_vblank_end();
    EXPECT_EQ(g_ppu.split_active, 0);

    g_ppu.split_active = 1;
    g_ppu.spr0_reads = 2;
    // With the zapper enabled, vblank end puts back split_active and spr0_reads as vblank begin
    // found them, overriding the clear below.
    g_zapper.enabled = 1;
    ppu_vblank_begin();
    g_ppu.split_active = 0;
    ppu_vblank_end();
    EXPECT_EQ(g_ppu.split_active, 1);
    EXPECT_EQ(g_ppu.spr0_reads, 2);

    // A vertical blank forced inside the host frame keeps its own pair: the
    // outer closing still restores what the outer entry found.
    g_ppu.split_active = 1;
    g_ppu.spr0_reads = 1;
    ppu_vblank_begin();
    // The inner pair restores what the inner begin found: the 0 the outer begin left in
    // split_active and the 2 set here.
    g_ppu.spr0_reads = 2;
    ppu_vblank_begin();
    ppu_vblank_end();
    EXPECT_EQ(g_ppu.split_active, 0);
    EXPECT_EQ(g_ppu.spr0_reads, 2);
    ppu_vblank_end();
    EXPECT_EQ(g_ppu.split_active, 1);
    EXPECT_EQ(g_ppu.spr0_reads, 1);
    g_zapper.enabled = 0;
}

TEST(PpuRegs, ScrollTraceRing) {
    ppu_fresh();
    int count0, head0;
    // The starting head is read first so the checks hold wherever the ring began.
    runtime_get_scroll_trace(&count0, &head0);
    // 65 writes into 64 slots: the count stops at 64 and the head moves 65 places, one full turn
    // plus one.
    for (int i = 0; i < 65; i++) {
        g_frame_count = 5000 + i;
        ppu_write_reg(0x2005, (uint8_t)i);
    }
    int count, head;
    runtime_get_scroll_trace(&count, &head);
    EXPECT_EQ(count, 64);
    EXPECT_EQ(head, (head0 + 65) % 64);
    const ScrollTraceEntry* e = runtime_get_scroll_trace_buf();
    // The newest entry sits just before head.
    const ScrollTraceEntry& last = e[(head + 63) % 64];
    EXPECT_EQ(last.value, 64);
    EXPECT_EQ(last.frame, 5064u);
    EXPECT_EQ(last.latch, 0);  // 65th write is an X write
    // Writes alternate the toggle, so write i records latch i & 1; write 63 shows 1.
    EXPECT_EQ(e[(head + 62) % 64].latch, 1);
    // The oldest kept entry is the second write: the first was overwritten.
    EXPECT_EQ(e[head].value, 1);
}

TEST(PpuRegs, IrqScanlineRecordKeepsEightPerFrame) {
    g_frame_count = 777;
    // Ten lines in one frame: only the first eight, 10 to 17, are kept.
    for (uint32_t l = 10; l < 20; l++) runtime_record_irq_scanline(l);
    uint32_t dst[8] = {};
    int count;
    uint64_t frame;
    runtime_get_irq_scanlines(dst, &count, &frame);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(frame, 777u);
    EXPECT_EQ(dst[0], 10u);
    EXPECT_EQ(dst[7], 17u);
    g_frame_count = 778;
    // A new frame number starts the list over, so the count drops to 1.
    runtime_record_irq_scanline(99);
    runtime_get_irq_scanlines(dst, &count, &frame);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(dst[0], 99u);
}

std::string read_all(const std::string& p) {
    std::ifstream f(p);
    // Reads the whole file into a string. A file that cannot be opened gives an empty string.
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

TEST(PpuRegs, TraceFileLinesAndLimit) {
    TempDir dir;
    std::string path = dir / "ppu_trace_test.csv";
    // The trace starts only when its file already exists, so this first open returns 0.
    EXPECT_EQ(ppu_trace_open(path.c_str()), 0) << "no trace unless its file is there";
    { std::ofstream(path) << "stale\n"; }
    // Opening an existing file replaces its stale content with the header line.
    ASSERT_EQ(ppu_trace_open(path.c_str()), 1);
    ppu_fresh();
    g_frame_count = 42;
    ppu_write_reg(0x2001, 0x1E);
    // While a name is on the recomp stack, the PC column shows it; otherwise it shows PC=?.
    recomp_stack_push("func_C999");
    ppu_write_reg(0x2000, 0x90);
    recomp_stack_pop();
    ppu_write_reg(0x2000, 0x10);
    std::string text = read_all(path);
    EXPECT_EQ(text,
              "DIR,ADDR,VALUE,PC,FRAME\n"
              "W,$2001,$1E,PC=?,F=42\n"
              "W,$2000,$90,func_C999,F=42\n"
              "W,$2000,$10,PC=?,F=42\n");
    // The 3 earlier writes plus 49997 here make 50000 records, the limit. With the header that is
    // 50001 lines.
    for (int i = 3; i < 50000; i++) ppu_write_reg(0x2001, 0);
    ppu_write_reg(0x2003, 0x77);  // past the limit: not written
    text = read_all(path);
    size_t lines = 0;
    for (char ch : text) lines += ch == '\n';
    EXPECT_EQ(lines, 50001u);
    EXPECT_EQ(text.find("$2003"), std::string::npos);
    // A null path ends tracing before the file is removed.
    ppu_trace_open(nullptr);
    std::filesystem::remove(path);
}

TEST(PpuRegs, TraceOpenFailureIsSilent) {
    // A path whose directory does not exist makes the open return 0; the write after it must
    // simply complete.
    EXPECT_EQ(ppu_trace_open("/nonexistent-dir/x/ppu_trace.csv"), 0);
    ppu_write_reg(0x2001, 0);  // no file: nothing happens
}

// The probes: each report on standard error in its exact form, nothing on
// standard output, and the write itself as it would be without the probe.
// The vertical-blank depth the reports show, set to 0.
void no_vblank() {
    // Only the cycle count is read (the depth pointer is null). It is written back with depth 0,
    // so reports print vblank=0 and vblank_depth=0.
    int cycles = 0;
    runtime_get_vblank_state(&cycles, nullptr);
    runtime_set_vblank_state(cycles, 0);
}

// Captures both streams from construction. finish ends both captures, keeps them in err and out,
// and returns err.
struct ProbeCapture {
    ProbeCapture() {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    std::string finish() {
        err = testing::internal::GetCapturedStderr();
        out = testing::internal::GetCapturedStdout();
        return err;
    }
    std::string err, out;
};

TEST(PpuProbes, AddressWritesReportedInTheirWindowAtMostThirtyTimes) {
    ppu_fresh();
    ppu_probes_reset();
    no_vblank();
    // These three RAM bytes and the bank appear in each report.
    g_ram[0x1D] = 0x12;
    g_ram[0x1C] = 0x34;
    g_ram[0x1B] = 0x56;
    g_current_bank = 5;
    ProbeCapture cap;
    g_frame_count = 191;
    // The window is frames 192 to 196. These writes at frame 191 are silent but set addr to $2140,
    // which the first report shows because each report gives the address before its write.
    ppu_write_reg(0x2006, 0x21);  // before the window
    ppu_write_reg(0x2006, 0x40);
    g_frame_count = 192;
    ppu_write_reg(0x2006, 0x23);  // first write: latch 0
    ppu_write_reg(0x2006, 0xC0);  // second write: latch 1, address before it $2300
    EXPECT_EQ(g_ppu.addr, 0x23C0);
    g_frame_count = 196;
    ppu_write_reg(0x2006, 0x3F);
    g_frame_count = 197;
    ppu_write_reg(0x2006, 0x00);  // after the window
    std::string err = cap.finish();
    EXPECT_EQ(err,
              "[PPU2006] f=192 val=$23 ppuaddr=$2140 latch=0 vblank=0 bank=5 ram1D=$12 ram1C=$34 ram1B=$56\n"
              "[PPU2006] f=192 val=$C0 ppuaddr=$2300 latch=1 vblank=0 bank=5 ram1D=$12 ram1C=$34 ram1B=$56\n"
              "[PPU2006] f=196 val=$3F ppuaddr=$23C0 latch=0 vblank=0 bank=5 ram1D=$12 ram1C=$34 ram1B=$56\n");
    EXPECT_EQ(cap.out, "");
    EXPECT_EQ(g_ppu.addr, 0x3F00);

    ProbeCapture more;
    g_frame_count = 194;
    // 40 writes at frame 194, inside the window, yield only 27 lines because reports are capped at
    // 30.
    for (int k = 0; k < 40; k++) ppu_write_reg(0x2006, (uint8_t)k);
    err = more.finish();
    size_t lines = 0;
    for (char ch : err) lines += ch == '\n';
    EXPECT_EQ(lines, 27u) << "30 reports in all, three made already";
    g_current_bank = 0;
}

TEST(PpuProbes, PaletteEntryZeroTurningBAIsReportedWithTheShadowStack) {
    ppu_fresh();
    ppu_probes_reset();
    no_vblank();
    g_cpu.s = 0xF3;
    g_ppu.ctrl = 0x90;
    g_frame_count = 77;
    int base = g_recomp_stack_top;
    // Fourteen names are pushed. Entry 12 is null and prints as "?"; entry 13 is on top.
    for (int k = 0; k < 14; k++) recomp_stack_push(k == 12 ? nullptr : (k == 13 ? "func_D090" : "func_C000"));
    ProbeCapture cap;
    set_addr(0x3F01);
    // Only a change of entry 0 to $BA is reported. Entry 1, another value, or $BA over $BA stay
    // silent.
    ppu_write_reg(0x2007, 0xBA);  // another entry: no report
    set_addr(0x3F00);
    ppu_write_reg(0x2007, 0x0F);  // another value: no report
    set_addr(0x3F10);             // the mirror of entry 0
    // Entry 0 turns $BA through its mirror, so this is the one reported write, and the report
    // shows $3F10.
    ppu_write_reg(0x2007, 0xBA);
    set_addr(0x3F00);
    ppu_write_reg(0x2007, 0xBA);  // already $BA: no report
    std::string err = cap.finish();
    for (int k = 0; k < 14; k++) recomp_stack_pop();
    ASSERT_EQ(g_recomp_stack_top, base);
    std::string want = "\n!!! PAL[0] = $BA at frame 77, ppuaddr=$3F10, val=$BA, S=$F3, ctrl=$90 !!!\n";
    // At most 12 slots are listed from the top down, with the top clamped to RECOMP_STACK_DEPTH.
    int top = base + 14 > RECOMP_STACK_DEPTH ? RECOMP_STACK_DEPTH : base + 14;
    for (int k = 0; k < 12 && top - 1 - k >= 0; k++) {
        int slot = top - 1 - k;
        int pushed = slot - base;
        const char* name = pushed == 13 ? "func_D090" : pushed == 12 ? "?" : "func_C000";
        want += "  [" + std::to_string(slot) + "] " + name + "\n";
    }
    EXPECT_EQ(err, want);
    EXPECT_EQ(cap.out, "");
    EXPECT_EQ(g_ppu_pal[0], 0xBA);
    EXPECT_EQ(g_ppu_pal[1], 0xBA);
}

TEST(PpuProbes, PatternWriteTrapFiresOncePerRunInsideItsWindow) {
    ppu_fresh();
    ppu_probes_reset();
    no_vblank();
    // Zero page $00-$0F holds 0xA0+k so the dump is recognisable; $00/$01 are then overwritten
    // with the pointer.
    for (int k = 0; k < 16; k++) g_ram[k] = (uint8_t)(0xA0 + k);
    g_ram[0x00] = 0xFC;  // ($00/$01) = $07FC: four work-RAM bytes, then $0800-$080B read as $FF
    g_ram[0x01] = 0x07;
    for (int k = 0; k < 4; k++) g_ram[0x7FC + k] = (uint8_t)(0x10 + k);
    g_ram[0x1A] = 0x1A;
    g_ram[0x1B] = 0x1B;
    g_ram[0x1C] = 0x1C;
    g_ram[0x1D] = 0x1D;
    g_ram[0x1E] = 0x1E;
    g_ram[0x5A] = 0x5A;
    // The bank and ctrl 0x04 appear in the report. The step of 32 also decides where the second
    // write lands.
    g_current_bank = 12;
    g_ppu.ctrl = 0x04;
    int base = g_recomp_stack_top;
    recomp_stack_push("func_C999");
    recomp_stack_push("func_CA25");

    ProbeCapture before;
    g_frame_count = 189;
    // Frame 189 is before the trap's window of 190 to 210, so this write is silent. The ROM write
    // at 195 is dropped without triggering it.
    set_addr(0x0120);
    ppu_write_reg(0x2007, 0x11);
    g_chr_is_rom = 1;
    g_frame_count = 195;
    ppu_write_reg(0x2007, 0x22);  // pattern ROM: dropped, no trap
    g_chr_is_rom = 0;
    EXPECT_EQ(before.finish(), "");

    ProbeCapture cap;
    g_frame_count = 190;
    ppu_read_reg(0x2002);          // write toggle back to the first write
    ppu_write_reg(0x2006, 0x41);  // a first write alone leaves $4100, which reaches $0100
    // 0x4100 & 0x3FFF = 0x0100, the mapped_a reported. Latch is 1 because only the first $2006
    // write was made.
    ppu_write_reg(0x2007, 0x99);
    g_frame_count = 200;
    // This frame is inside the window but is not reported, since the trap fires once. The write
    // still lands 32 bytes on, at $0120.
    ppu_write_reg(0x2007, 0x98);  // once per run
    std::string err = cap.finish();
    recomp_stack_pop();
    recomp_stack_pop();
    std::string stack;
    int top = base + 2 > RECOMP_STACK_DEPTH ? RECOMP_STACK_DEPTH : base + 2;
    // The trap lists every slot from the top down to slot 0, showing null names as "?".
    for (int slot = top - 1; slot >= 0; slot--) {
        const char* n = g_recomp_stack[slot];
        stack += "  [" + std::to_string(slot) + "] " + (n ? n : "?") + "\n";
    }
    EXPECT_EQ(err,
              "\n=== CHR WRITE TRAP ===\n"
              "frame=190 ppuaddr=$4100 mapped_a=$0100 val=$99\n"
              "ctrl=$04 latch=1 vblank_depth=0\n"
              "bank=12\n"
              "ZP $00-$0F: FC 07 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF\n"
              "$1A=1A $1B=1B $1C=1C $1D=1D $1E=1E $5A=5A\n"
              "($00/$01) ptr=$07FC, data: 10 11 12 13 FF FF FF FF FF FF FF FF FF FF FF FF\n"
              "Recomp stack (top=" +
                  std::to_string(base + 2) + "):\n" + stack + "=== END CHR WRITE TRAP ===\n\n");
    EXPECT_EQ(cap.out, "");
    EXPECT_EQ(g_chr_ram[0x0100], 0x99);
    EXPECT_EQ(g_chr_ram[0x0120], 0x98) << "the writes go on, 32 apart";

    // ppu_probes_reset re-arms the trap, so the silence at frame 211 comes from the window alone.
    ppu_probes_reset();
    ProbeCapture after;
    g_frame_count = 211;
    set_addr(0x0000);
    ppu_write_reg(0x2007, 0x01);
    EXPECT_EQ(after.finish(), "") << "past the window";
    g_current_bank = 0;
}

TEST(PpuProbes, FrameWindowsAreSettings) {
    ppu_fresh();
    ppu_probes_reset();
    no_vblank();
    // The valid FIRST-LAST value moves the $2006 window to frames 5-6; the CHR value is malformed.
    setenv("TARNWICK_PROBE_PPU2006_FRAMES", "5-6", 1);
    setenv("TARNWICK_PROBE_CHR_FRAMES", "7-x", 1);
    ProbeCapture cap;
    // Settings are read inside the capture, so the complaint about the CHR value is the first
    // thing on standard error.
    ppu_probes_read_settings();
    g_frame_count = 6;
    ppu_write_reg(0x2006, 0x01);
    g_frame_count = 194;
    ppu_write_reg(0x2006, 0x02);  // the default window is not watched now
    g_frame_count = 200;
    ppu_write_reg(0x2007, 0x03);  // the bad setting left the default window
    std::string err = cap.finish();
    unsetenv("TARNWICK_PROBE_PPU2006_FRAMES");
    unsetenv("TARNWICK_PROBE_CHR_FRAMES");
    // Reading again with both variables unset puts the default windows back for later tests.
    ppu_probes_read_settings();
    EXPECT_EQ(err.find("[PPU] TARNWICK_PROBE_CHR_FRAMES='7-x' not recognized (expected FIRST-LAST); using 190-210\n"),
              0u)
        << err;
    EXPECT_NE(err.find("[PPU2006] f=6 val=$01"), std::string::npos) << err;
    EXPECT_EQ(err.find("f=194"), std::string::npos) << err;
    EXPECT_NE(err.find("=== CHR WRITE TRAP ===\nframe=200 "), std::string::npos) << err;
    ppu_probes_reset();
}

TEST(PpuProbes, MalformedWindowsKeepTheDefault) {
    // Each is rejected: a non-digit, a space, a doubled dash, a sign, a reversed range, one
    // number, a lone leading or trailing dash, and a number too large.
    for (const char* bad : {"7-x", "5- 7", "5--7", "+5-7", "9-3", "5", "-5", "5-", "1-99999999999999999999"}) {
        setenv("TARNWICK_PROBE_CHR_FRAMES", bad, 1);
        testing::internal::CaptureStderr();
        ppu_probes_read_settings();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, std::string("[PPU] TARNWICK_PROBE_CHR_FRAMES='") + bad +
                           "' not recognized (expected FIRST-LAST); using 190-210\n");
    }
    // 0-0 is accepted without a message, since equal first and last frames form a valid range.
    setenv("TARNWICK_PROBE_CHR_FRAMES", "0-0", 1);
    testing::internal::CaptureStderr();
    ppu_probes_read_settings();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    unsetenv("TARNWICK_PROBE_CHR_FRAMES");
    // Restores the default windows.
    ppu_probes_read_settings();
}

}  // namespace
