// The renderer against a plain reference drawn pixel by pixel from the
// PPU's rules, on randomised memories, registers and sprites, with the
// status-bar split and with scanline IRQs that change scroll, PPUCTRL,
// palette, nametables and CHR banks between lines; and the unchanged-frame
// shortcut against drawing every frame.
#include "ppu_fixture.h"

#include "base/crc32.h"
#include "runtime/hooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 1) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    int below(int n) { return (int)(next() % (uint32_t)n); }
    uint8_t byte() { return (uint8_t)next(); }
};

// ---------------------------------------------------------------------------
// Reference
// ---------------------------------------------------------------------------

uint32_t colour(int entry) { return g_nes_palette[g_ppu_pal[entry & 0x1F] & 0x3F]; }

int table_of(int m, int line_table, int h) {
    if (m == MIRROR_ONE_LOWER) return 0;
    if (m == MIRROR_ONE_UPPER) return 1;
    if (m == MIRROR_VERTICAL) return (h >> 8) & 1;
    return line_table;
}

// Draws the frame the way the rules read: every pixel on its own. The
// frame-start scroll and the split line are given; irq(i) is called where
// the renderer would run its IRQ before line i and returns whether it did.
// Returns 1 when sprite 0 hit.
int reference_frame(std::vector<uint32_t>& pic, int stride, int split, const std::function<bool(int)>& irq) {
    const int L = g_ppu_options.widescreen_left;
    const uint32_t backdrop = colour(0);
    pic.assign((size_t)stride * 240, backdrop);
    auto put = [&](int col, int line, uint32_t c) {
        if (col + L >= 0 && col + L < stride) pic[(size_t)line * stride + col + L] = c;
    };
    auto get = [&](int col, int line) { return pic[(size_t)line * stride + col + L]; };

    if (g_ppu.mask & 0x08) {
        const int m = mapper_get_mirroring();
        int O = -1, row = 0, fine = 0, table = 0;
        bool oor = false, prev_hud = false;
        int prev_y = -1, prev_b1 = -1;
        for (int i = 0; i < 240; i++) {
            irq(i);
            const bool hud = split < 240 && i < split;
            const int X = hud ? g_ppu.scroll_x_hud : g_ppu.scroll_x;
            const int Y = hud ? g_ppu.scroll_y_hud : g_ppu.scroll_y;
            const int K = hud ? g_ppu.ctrl_hud : g_ppu.ctrl;
            const int b1 = (K >> 1) & 1;
            const bool changed = i == 0 || Y != prev_y || b1 != prev_b1;
            if (changed || hud != prev_hud) {
                oor = Y >= 240;
                if (oor) {
                    row = Y >> 3;
                    fine = Y & 7;
                    table = b1;
                }
            }
            if (O < 0 || changed) O = (b1 ? 240 : 0) + Y;
            if (!oor) {
                const int y = O >= 480 ? O - 480 : O;
                table = y >= 240 ? 1 : 0;
                row = (y / 8) % 30;
                fine = y % 8;
            }
            prev_hud = hud;
            prev_y = Y;
            prev_b1 = b1;

            for (int x = -L; x <= 255 + g_ppu_options.widescreen_right; x++) {
                const int h = ((K & 1) * 256 + X + x) & 0x1FF;
                const int t = table_of(m, table, h);
                int entry = 0;
                if (!(x >= 0 && x <= 7 && !(g_ppu.mask & 0x02))) {
                    const int coarse = (h >> 3) & 31;
                    const int tile = g_ppu_nt[t * 0x400 + row * 32 + coarse];
                    const int addr = ((K & 0x10) ? 0x1000 : 0) + tile * 16 + fine;
                    const int bit = 7 - (h & 7);
                    const int p = ((g_chr_ram[addr] >> bit) & 1) | (((g_chr_ram[addr + 8] >> bit) & 1) << 1);
                    if (p) {
                        const int a = g_ppu_nt[t * 0x400 + 0x3C0 + (row >> 2) * 8 + (coarse >> 2)];
                        const int shift = ((row & 2) ? 4 : 0) + ((h & 16) ? 2 : 0);
                        entry = p | (((a >> shift) & 3) << 2);
                    }
                }
                put(x, i, entry ? colour(entry) : backdrop);
            }

            if (oor) {
                if (++fine == 8) {
                    fine = 0;
                    if (row == 31) {
                        row = 0;
                    } else if (row == 29) {
                        row = 0;
                        table ^= 1;
                    } else {
                        row++;
                    }
                }
            } else {
                O++;
            }
        }
    }

    int hit = 0;
    if (g_ppu.mask & 0x10) {
        const int height = (g_ppu.ctrl & 0x20) ? 16 : 8;
        for (int n = 63; n >= 0; n--) {
            const int Y = g_ppu_oam[n * 4], tile = g_ppu_oam[n * 4 + 1], attr = g_ppu_oam[n * 4 + 2],
                      X = g_ppu_oam[n * 4 + 3];
            if (Y > 238) continue;
            for (int r = 0; r < height; r++) {
                const int line = Y + 1 + r;
                if (line >= 240) continue;
                const int prow = (attr & 0x80) ? height - 1 - r : r;
                int addr;
                if (height == 16)
                    addr = ((tile & 1) ? 0x1000 : 0) + ((tile & 0xFE) + (prow > 7)) * 16 + (prow & 7);
                else
                    addr = ((g_ppu.ctrl & 0x08) ? 0x1000 : 0) + tile * 16 + prow;
                for (int k = 0; k < 8; k++) {
                    const int col = X + k;
                    if (col > 255 || col + L >= stride) continue;
                    const int bit = (attr & 0x40) ? k : 7 - k;
                    const int v = ((g_chr_ram[addr] >> bit) & 1) | (((g_chr_ram[addr + 8] >> bit) & 1) << 1);
                    if (!v) continue;
                    if (col <= 7 && !(g_ppu.mask & 0x04)) continue;
                    const uint32_t under = get(col, line);
                    if (n == 0 && (g_ppu.mask & 0x18) == 0x18 && col != 255 && (col > 7 || (g_ppu.mask & 0x02)) &&
                        under != backdrop)
                        hit = 1;
                    if (!(attr & 0x20) || under == backdrop) put(col, line, colour(0x10 + (attr & 3) * 4 + v));
                }
            }
        }
    }
    return hit;
}

// ---------------------------------------------------------------------------
// Scenes
// ---------------------------------------------------------------------------

// Two 8 KB CHR-ROM banks for the MMC3 scenes.
std::vector<uint8_t> s_chr_rom;

struct Machine {
    uint8_t chr[8192], nt[4096], pal[32], oam[256];
    uint8_t ctrl, mask, status, hud_x, hud_y, hud_ctrl;
    int split_active, holdoff, last_split;
    MapperState mapper;
    uint16_t t;
    uint8_t fine_x;
    int from_t;
    int latch;

    void save() {
        memcpy(chr, g_chr_ram, sizeof chr);
        memcpy(nt, g_ppu_nt, sizeof nt);
        memcpy(pal, g_ppu_pal, sizeof pal);
        memcpy(oam, g_ppu_oam, sizeof oam);
        ctrl = g_ppu.ctrl;
        mask = g_ppu.mask;
        status = g_ppu.status;
        hud_x = g_ppu.scroll_x_hud;
        hud_y = g_ppu.scroll_y_hud;
        hud_ctrl = g_ppu.ctrl_hud;
        split_active = g_ppu.split_active;
        holdoff = g_ppu_render.split_holdoff;
        last_split = g_ppu_render.last_valid_split_y;
        mapper_get_state(&mapper);
        t = g_ppu.t;
        fine_x = g_ppu.fine_x;
        from_t = g_ppu.scroll_from_t_valid;
        latch = g_ppu.latch;
    }
    void restore() const {
        mapper_set_state(&mapper);
        memcpy(g_chr_ram, chr, sizeof chr);
        memcpy(g_ppu_nt, nt, sizeof nt);
        memcpy(g_ppu_pal, pal, sizeof pal);
        memcpy(g_ppu_oam, oam, sizeof oam);
        g_ppu.ctrl = ctrl;
        g_ppu.mask = mask;
        g_ppu.status = status;
        g_ppu.scroll_x_hud = hud_x;
        g_ppu.scroll_y_hud = hud_y;
        g_ppu.ctrl_hud = hud_ctrl;
        g_ppu.split_active = split_active;
        g_ppu_render.split_holdoff = holdoff;
        g_ppu_render.last_valid_split_y = last_split;
        g_ppu.t = t;
        g_ppu.fine_x = fine_x;
        g_ppu.scroll_from_t_valid = from_t;
        g_ppu_render.last_sync.x = g_ppu_render.last_sync.y = 0;
        g_ppu_render.frame_start.x = g_ppu_render.frame_start.y = 0;
        g_ppu_render.frame_start.t = g_ppu_render.last_sync.t = 0;
        g_ppu.latch = latch;
    }
};

void random_memories(Rng& r) {
    // Pattern bytes: a third of them empty, so that transparency shows.
    for (int i = 0; i < 8192; i++) g_chr_ram[i] = r.below(3) == 0 ? 0 : r.byte();
    for (int i = 0; i < 4096; i++) g_ppu_nt[i] = r.byte();
    // Colours: some equal to the backdrop's, which counts as transparent
    // for priority and the sprite-0 test.
    for (int i = 0; i < 32; i++) g_ppu_pal[i] = r.below(5) == 0 ? 0x0F : (uint8_t)r.below(64);
    g_ppu_pal[0] = 0x0F;
    for (int n = 0; n < 64; n++) {
        const int y = r.below(8) == 0 ? 239 + r.below(17) : r.below(239);
        set_sprite(n, y, r.byte(), r.byte() & 0xE3, r.byte());
    }
    // Sprite 0 somewhere it can meet the background most of the time.
    set_sprite(0, 20 + r.below(180), r.byte(), r.byte() & 0xE3, r.below(256));
}

void random_registers(Rng& r) {
    const uint8_t ctrl = (uint8_t)(0x80 | (r.byte() & 0x3B));
    ppu_write_reg(0x2000, ctrl);
    ppu_write_reg(0x2005, r.byte());
    // Scroll Y mostly on screen, sometimes in the 240-255 range.
    ppu_write_reg(0x2005, (uint8_t)(r.below(4) == 0 ? 240 + r.below(16) : r.below(240)));
    static const uint8_t masks[] = {0x1E, 0x18, 0x1A, 0x1C, 0x08, 0x0A, 0x10, 0x14, 0x1E, 0x1E};
    g_ppu.mask = masks[r.below(10)];
}

void random_hud(Rng& r) {
    g_ppu.split_active = 1;
    g_ppu.scroll_x_hud = r.byte();
    g_ppu.scroll_y_hud = (uint8_t)(r.below(3) == 0 ? 240 + r.below(16) : r.below(240));
    g_ppu.ctrl_hud = r.byte() & 0x38;
    // Sprite 0 high enough for a split line above the bottom.
    g_ppu_oam[0] = (uint8_t)r.below(230);
}

// One change a scanline IRQ makes, chosen by kind.
void irq_change(Rng& r, int kind) {
    switch (kind) {
    case 0:  // scroll
        ppu_write_reg(0x2005, r.byte());
        ppu_write_reg(0x2005, (uint8_t)(r.below(4) == 0 ? 240 + r.below(16) : r.below(240)));
        break;
    case 1:  // nametable select, pattern tables, sprite size
        ppu_write_reg(0x2000, (uint8_t)(0x80 | (r.byte() & 0x3B)));
        break;
    case 2:  // palette
        for (int k = 0; k < 4; k++) g_ppu_pal[r.below(32)] = (uint8_t)r.below(64);
        break;
    case 3:  // nametable bytes, tiles and attributes
        for (int k = 0; k < 64; k++) g_ppu_nt[r.below(2048)] = r.byte();
        break;
    case 4:  // CHR bank switch through the mapper
        mapper_write(0x8000, (uint8_t)r.below(6));
        mapper_write(0x8001, r.byte());
        break;
    default:  // background or sprites switched between lines
        g_ppu.mask = (uint8_t)(0x08 | (r.byte() & 0x16));
        break;
    }
}

// Sets up an MMC3 with two CHR-ROM banks and its IRQ every `period` lines.
void mmc3_with_irq(Rng& r, int mirroring, int period) {
    ppu_fresh(MIRROR_HORIZONTAL, 4);
    s_chr_rom.resize(16384);
    for (auto& b : s_chr_rom) b = r.below(3) == 0 ? 0 : r.byte();
    mapper_init_chr(s_chr_rom.data(), 2);
    mapper_write(0xA000, mirroring == MIRROR_VERTICAL ? 0 : 1);
    mapper_write(0xC000, (uint8_t)(period - 1));
    mapper_write(0xC001, 0);
    mapper_write(0xE001, 0);
}

std::function<void()> s_irq_body;
void test_irq() {
    if (s_irq_body) s_irq_body();
}

std::string first_difference(const std::vector<uint32_t>& a, const uint32_t* b, int stride) {
    for (size_t k = 0; k < a.size(); k++)
        if (a[k] != b[k])
            return "first difference at line " + std::to_string(k / stride) + " column " +
                   std::to_string(k % stride);
    return "";
}

// Renders the scene, then draws the reference from the same starting state
// with the IRQ changes at the lines where the renderer ran them.
void check_scene(const std::string& name, uint32_t seed, int irq_kinds) {
    Rng r(seed);
    const int stride = g_render_width;
    Machine start;
    start.save();

    std::vector<int> lines;
    Rng changes(seed ^ 0x5A5A5A5A);
    s_irq_body = [&] {
        lines.push_back(g_ppu_render.irq_scanline);  // the line of the previous IRQ, -1 first
        irq_change(changes, irq_kinds == 1 ? 0 : changes.below(irq_kinds));
    };
    runtime_set_interrupt_vectors(nullptr, irq_kinds ? test_irq : nullptr);

    g_ppu.status = 0;
    const uint8_t s_before = g_cpu.s;
    std::vector<uint32_t> pic((size_t)stride * 240, 0xDEADBEEF);
    ppu_render_frame(pic.data());
    const int hit = (g_ppu.status & 0x40) ? 1 : 0;
    // IRQ lines: each call saw the one before it; the last is still set.
    std::vector<int> irq_lines;
    for (size_t k = 1; k < lines.size(); k++) irq_lines.push_back(lines[k]);
    if (!lines.empty()) irq_lines.push_back(g_ppu_render.irq_scanline);
    const uint8_t sx = g_ppu_render.frame_start.x, sy = g_ppu_render.frame_start.y;
    const int split = g_ppu_render.split_holdoff == 6 ? g_ppu_render.last_valid_split_y : 240;

    // The reference from the state the renderer started with, and the
    // scroll it took at the frame start.
    start.restore();
    g_ppu.scroll_x = sx;
    g_ppu.scroll_y = sy;
    changes = Rng(seed ^ 0x5A5A5A5A);
    size_t next = 0;
    std::vector<uint32_t> want;
    const int want_hit = reference_frame(want, stride, split, [&](int i) {
        if (next < irq_lines.size() && irq_lines[next] == i) {
            next++;
            irq_change(changes, irq_kinds == 1 ? 0 : changes.below(irq_kinds));
            return true;
        }
        return false;
    });
    runtime_set_interrupt_vectors(nullptr, nullptr);
    s_irq_body = nullptr;
    g_cpu.s = s_before;

    EXPECT_EQ(next, irq_lines.size()) << name;
    ASSERT_EQ(first_difference(want, pic.data(), stride), "") << name;
    EXPECT_EQ(hit, want_hit) << name;
}

// The machine's choice of background path, as it stood at start.
int wide_default() {
    static const int wide = g_ppu_options.wide_stores;
    return wide;
}

// Each case runs on the portable path and, where the machine has it, on the
// wide-store path.
class PpuReference : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        const int wide = wide_default();  // read before any case changes it
        if (GetParam() && !wide) GTEST_SKIP() << "no wide stores on this machine";
        g_ppu_options.wide_stores = GetParam();
        g_ppu_options.skip_unchanged = 0;
    }
    void TearDown() override {
        g_ppu_options.wide_stores = wide_default();
        g_ppu_options.skip_unchanged = 1;
        g_ppu_options.widescreen_left = g_ppu_options.widescreen_right = 0;
        g_render_width = 256;
        runtime_set_interrupt_vectors(nullptr, nullptr);
        mapper_write(0xE000, 0);
        ppu_fresh();
    }
};

TEST_P(PpuReference, RandomFramesWithoutSplits) {
    for (uint32_t seed = 1; seed <= 60; seed++) {
        Rng r(seed);
        ppu_fresh(r.below(4), 1);
        random_memories(r);
        random_registers(r);
        check_scene("plain " + std::to_string(seed), seed, 0);
    }
}

TEST_P(PpuReference, RandomFramesWithTheStatusBarSplit) {
    for (uint32_t seed = 100; seed < 140; seed++) {
        Rng r(seed);
        ppu_fresh(r.below(4), 1);
        random_memories(r);
        random_registers(r);
        random_hud(r);
        g_ppu.mask |= 0x08;
        check_scene("split " + std::to_string(seed), seed, 0);
    }
}

TEST_P(PpuReference, RandomFramesWithScanlineIrqs) {
    struct Case {
        const char* what;
        int kinds;  // 1: scroll only; 5: scroll, PPUCTRL, palette, nametable, CHR; 6: and PPUMASK
    } cases[] = {{"scroll", 1}, {"everything", 5}, {"with mask", 6}};
    for (const Case& c : cases) {
        for (uint32_t seed = 200; seed < 230; seed++) {
            Rng r(seed);
            const int period = 1 + r.below(r.below(2) ? 8 : 60);
            mmc3_with_irq(r, r.below(2) ? MIRROR_VERTICAL : MIRROR_HORIZONTAL, period);
            random_memories(r);
            random_registers(r);
            g_ppu.mask |= 0x08;
            if (r.below(3) == 0) random_hud(r);
            check_scene(std::string(c.what) + " " + std::to_string(seed), seed, c.kinds);
        }
    }
}

TEST_P(PpuReference, WidePictures) {
    struct Case {
        int left, right, width;
    } cases[] = {{8, 8, 272}, {16, 0, 272}, {0, 24, 280}, {8, 8, 264}, {5, 3, 264}, {0, 0, 100}, {0, 0, 512}};
    uint32_t seed = 300;
    for (const Case& c : cases) {
        Rng r(seed);
        ppu_fresh(r.below(4), 1);
        random_memories(r);
        random_registers(r);
        g_ppu.mask |= 0x08;
        g_ppu_options.widescreen_left = c.left;
        g_ppu_options.widescreen_right = c.right;
        g_render_width = c.width;
        check_scene("wide " + std::to_string(c.left) + "/" + std::to_string(c.right) + "/" + std::to_string(c.width),
                    seed++, 0);
    }
}

// ---------------------------------------------------------------------------
// Unchanged frames
// ---------------------------------------------------------------------------

struct FrameRecord {
    uint32_t pic;  // CRC-32 of the picture
    std::vector<uint8_t> status_reads;
    MapperState mapper;
    uint8_t status_after;
    int irq_fired, irq_line, holdoff, split_y, split_active, stack;
    bool operator==(const FrameRecord& o) const {
        return pic == o.pic && status_reads == o.status_reads && memcmp(&mapper, &o.mapper, sizeof mapper) == 0 &&
               status_after == o.status_after && irq_fired == o.irq_fired && irq_line == o.irq_line &&
               holdoff == o.holdoff && split_y == o.split_y && split_active == o.split_active && stack == o.stack;
    }
};

// The rest of a frame once the game's vertical-blank writes are done: the
// polling reads (f % 5 of them, which may capture the HUD set), the
// picture, the reads after it, and what the frame leaves.
FrameRecord render_and_record(int f, int* kept, int* lines_kept = nullptr) {
    FrameRecord rec;
    for (int k = 0; k < (f % 5); k++) rec.status_reads.push_back(ppu_read_reg(0x2002));
    ppu_vblank_end();
    // A pixel no sampled pixel of the renderer covers tells a kept
    // picture from a drawn one; it is put back before the hash.
    const uint32_t under = g_framebuf[200];
    g_framebuf[200] = 0x12345678;
    ppu_render_frame(g_framebuf);
    if (g_framebuf[200] == 0x12345678) {
        g_framebuf[200] = under;
        if (kept) ++*kept;
    }
    if (lines_kept) *lines_kept += g_ppu_render.lines_kept;
    rec.irq_fired = g_ppu_render.irq_fired;
    rec.irq_line = g_ppu_render.irq_scanline;
    rec.status_after = g_ppu.status;
    rec.stack = g_cpu.s;
    // The game's reads after the picture, which see the sprite-0 flag.
    for (int k = 0; k < 2; k++) rec.status_reads.push_back(ppu_read_reg(0x2002));
    rec.split_active = g_ppu.split_active;
    rec.pic = crc32_compute(g_framebuf, sizeof(uint32_t) * g_render_width * 240);
    mapper_get_state(&rec.mapper);
    rec.holdoff = g_ppu_render.split_holdoff;
    rec.split_y = g_ppu_render.last_valid_split_y;
    g_frame_count++;
    return rec;
}

// A run of frames in which the scene mostly stands still: now and then a
// sprite moves, the scroll steps, a palette entry or a nametable byte
// changes, the MMC3 IRQ is switched on and off, or sprite 0 meets the
// background so that the polling reads find its flag. With marks, the
// write marks are on and the writes here mark their pages, as the
// machine's writers do.
std::vector<FrameRecord> run_frames(int skip, int frames, int* kept = nullptr, bool marks = false) {
    Rng r(77);
    mmc3_with_irq(r, MIRROR_VERTICAL, 40);
    mapper_write(0xE000, 0);  // IRQ off to begin with
    random_memories(r);
    random_registers(r);
    g_mem_marks = MemWriteMarks{};
    g_mem_marks.on = marks;
    mem_mark_all();
    g_ppu.mask = 0x1E;
    g_ppu_options.skip_unchanged = skip;
    ppu_render_forget();
    uint8_t scroll_x = 0;
    s_irq_body = [] {
        ppu_write_reg(0x2005, 0x30);
        ppu_write_reg(0x2005, 0x10);
    };
    runtime_set_interrupt_vectors(nullptr, test_irq);

    g_cpu.s = 0xFD;
    std::vector<FrameRecord> out;
    for (int f = 0; f < frames; f++) {
        ppu_vblank_begin();
        const int ev = r.below(32);
        if (ev == 0) g_ppu_oam[4 * r.below(64) + 3] += 1;
        if (ev == 1) scroll_x += 8;
        if (ev == 2) g_ppu_pal[r.below(32)] = (uint8_t)r.below(64);
        if (ev == 3) {
            const int at = r.below(2048);
            g_ppu_nt[at] = r.byte();
            mem_mark_nt((unsigned)at);
        }
        if (ev == 4) mapper_write(r.below(2) ? 0xE001 : 0xE000, 0);
        if (ev == 5) set_sprite(0, r.below(2) ? 250 : r.below(200), r.byte(), 0, r.byte());  // hidden or not
        if (ev == 6) {
            const int at = r.below(8192);
            g_chr_ram[at] ^= 0x81;
            mem_mark_chr((unsigned)at);
        }
        if (ev == 7) mapper_write(0x8000, 2), mapper_write(0x8001, r.byte());
        ppu_write_reg(0x2000, g_ppu.ctrl);
        ppu_write_reg(0x2005, scroll_x);
        ppu_write_reg(0x2005, 0);
        out.push_back(render_and_record(f, kept));
    }
    runtime_set_interrupt_vectors(nullptr, nullptr);
    s_irq_body = nullptr;
    g_cpu.s = 0xFD;
    g_mem_marks = MemWriteMarks{};
    return out;
}

TEST_P(PpuReference, UnchangedFramesMatchDrawingEveryFrame) {
    const int frames = 400;
    int kept_drawing = 0, kept = 0;
    const auto drawn = run_frames(0, frames, &kept_drawing);
    const auto skipped = run_frames(1, frames, &kept);
    EXPECT_EQ(kept_drawing, 0);
    EXPECT_GT(kept, frames / 5) << "the shortcut was taken";
    ASSERT_EQ(drawn.size(), skipped.size());
    int hits = 0, irqs = 0;
    for (int f = 0; f < frames; f++) {
        EXPECT_TRUE(drawn[f] == skipped[f]) << "frame " << f;
        hits += (drawn[f].status_after & 0x40) ? 1 : 0;
        irqs += drawn[f].irq_fired;
    }
    printf("frames kept %d, sprite-0 hits %d, IRQ frames %d\n", kept, hits, irqs);
    // The run exercises what the shortcut has to keep.
    EXPECT_GT(hits, 20);
    EXPECT_LT(hits, frames - 20);
    EXPECT_GT(irqs, 20);
    EXPECT_LT(irqs, frames - 20);
}

// With the write marks on, the renderer looks only at the pattern and
// name-table pages written since the last frame: the pictures and what the
// frames leave are still those of drawing every frame.
TEST_P(PpuReference, UnchangedFramesWithWriteMarksMatchDrawingEveryFrame) {
    const int frames = 400;
    int kept = 0;
    const auto drawn = run_frames(0, frames);
    const auto marked = run_frames(1, frames, &kept, true);
    EXPECT_GT(kept, frames / 5) << "the shortcut was taken";
    ASSERT_EQ(drawn.size(), marked.size());
    for (int f = 0; f < frames; f++) EXPECT_TRUE(drawn[f] == marked[f]) << "frame " << f;
}

// Frames that each change one small thing the background is drawn from,
// so that most lines can be kept and the rest must be drawn: a tile, an
// attribute byte, a pattern byte, a colour, the backdrop, the fine scroll
// in X or Y, the status-bar split (on, off, moved), a scanline IRQ that
// writes the scroll mid-frame, the left-column mask, the mirroring, a
// sprite colour, or nothing. Sprites move in most frames so that the kept
// lines have chunks to put back.
std::vector<FrameRecord> run_small_changes(int skip, int frames, int left, int right, int width, int* lines_kept) {
    Rng r(4242);
    mmc3_with_irq(r, MIRROR_VERTICAL, 50);
    mapper_write(0xE000, 0);
    random_memories(r);
    random_registers(r);
    g_ppu.mask = 0x1E;
    g_ppu_options.widescreen_left = left;
    g_ppu_options.widescreen_right = right;
    g_render_width = width;
    g_ppu_options.skip_unchanged = skip;
    ppu_render_forget();
    s_irq_body = [] {
        ppu_write_reg(0x2005, 0x21);
        ppu_write_reg(0x2005, 0x13);
    };
    runtime_set_interrupt_vectors(nullptr, test_irq);
    int scroll_x = 0x10, scroll_y = 0x08;
    bool irq_on = false;

    g_cpu.s = 0xFD;
    std::vector<FrameRecord> out;
    for (int f = 0; f < frames; f++) {
        ppu_vblank_begin();
        if (irq_on) {
            mapper_write(0xE000, 0);
            irq_on = false;
        }
        const int table = (g_ppu.ctrl & 1) ^ (r.below(4) == 0);
        switch (r.below(14)) {
        case 0: g_ppu_nt[table * 0x400 + r.below(960)] = r.byte(); break;
        case 1: g_ppu_nt[table * 0x400 + 0x3C0 + r.below(64)] = r.byte(); break;
        case 2: g_chr_ram[r.below(8192)] ^= (uint8_t)(1 << r.below(8)); break;
        case 3: g_ppu_pal[1 + r.below(15)] = (uint8_t)r.below(64); break;
        case 4: g_ppu_pal[0] = r.below(2) ? 0x0F : (uint8_t)r.below(64); break;
        case 5: scroll_x = (scroll_x + (r.below(2) ? 1 : -1)) & 0xFF; break;
        case 6: scroll_y = (scroll_y + 1 + r.below(3)) % 240; break;
        case 7:
            if (r.below(3) == 0) {
                g_ppu.split_active = 0;
                g_ppu_render.split_holdoff = 0;
            } else {
                random_hud(r);
            }
            break;
        case 8:
            mapper_write(0xC000, (uint8_t)(20 + r.below(150)));
            mapper_write(0xC001, 0);
            mapper_write(0xE001, 0);
            irq_on = true;
            break;
        case 9: g_ppu.mask ^= 0x02; break;
        case 10: g_ppu_pal[0x11 + r.below(15)] = (uint8_t)r.below(64); break;
        case 11: mapper_write(0xA000, (uint8_t)r.below(2)); break;  // mirroring
        default: break;
        }
        // Sprites: a few step, now and then one jumps or hides.
        for (int k = 0; k < 4; k++) {
            const int n = r.below(64);
            if (r.below(8) == 0)
                set_sprite(n, r.below(8) == 0 ? 250 : r.below(239), r.byte(), r.byte() & 0xE3, r.byte());
            else
                g_ppu_oam[n * 4 + 3] += (uint8_t)(r.below(2) ? 1 : 255);
        }
        ppu_write_reg(0x2000, g_ppu.ctrl);
        ppu_write_reg(0x2005, (uint8_t)scroll_x);
        ppu_write_reg(0x2005, (uint8_t)scroll_y);
        out.push_back(render_and_record(f, nullptr, lines_kept));
    }
    runtime_set_interrupt_vectors(nullptr, nullptr);
    s_irq_body = nullptr;
    g_cpu.s = 0xFD;
    return out;
}

TEST_P(PpuReference, KeptLinesMatchDrawingEveryLine) {
    struct Case {
        int left, right, width;
    } cases[] = {{0, 0, 256}, {8, 8, 272}, {5, 3, 264}, {0, 0, 100}};
    for (const Case& c : cases) {
        const int frames = 600;
        int drawn_kept = 0, kept = 0;
        const auto drawn = run_small_changes(0, frames, c.left, c.right, c.width, &drawn_kept);
        const auto reused = run_small_changes(1, frames, c.left, c.right, c.width, &kept);
        const std::string name = "wide " + std::to_string(c.left) + "/" + std::to_string(c.right) + "/" +
                                 std::to_string(c.width);
        EXPECT_EQ(drawn_kept, 0) << name;
        // Many lines are kept, but far from all.
        EXPECT_GT(kept, frames * 240 / 5) << name;
        EXPECT_LT(kept, frames * 240 * 19 / 20) << name;
        ASSERT_EQ(drawn.size(), reused.size());
        for (int f = 0; f < frames; f++) ASSERT_TRUE(drawn[f] == reused[f]) << name << " frame " << f;
    }
}

TEST_P(PpuReference, UnchangedFrameKeepsThePicture) {
    Rng r(5);
    ppu_fresh(MIRROR_VERTICAL, 1);
    random_memories(r);
    random_registers(r);
    g_ppu.mask = 0x1E;
    g_ppu_options.skip_unchanged = 1;
    std::vector<uint32_t> pic(256 * 240, 0);
    ppu_render_frame(pic.data());
    const int hit = g_ppu.status & 0x40;

    // An unchanged frame leaves the picture alone (a pixel painted in
    // between stays) and sets the sprite-0 flag as the drawing did.
    pic[1000] = 0x12345678;
    g_ppu.status = 0;
    ppu_render_frame(pic.data());
    EXPECT_EQ(pic[1000], 0x12345678u);
    EXPECT_EQ(g_ppu.status & 0x40, hit);

    // Forgetting, switching the shortcuts off or a cleared picture: drawn
    // again, every line.
    const std::function<void()> redraws[] = {
        [] { ppu_render_forget(); },
        [] { g_ppu_options.skip_unchanged = 0; },
        [&] { std::fill(pic.begin(), pic.end(), 0u); },
    };
    for (size_t k = 0; k < sizeof redraws / sizeof redraws[0]; k++) {
        pic[1000] = 0x12345678;
        redraws[k]();
        ppu_render_frame(pic.data());
        EXPECT_NE(pic[1000], 0x12345678u) << k;
        EXPECT_EQ(g_ppu_render.lines_kept, 0) << k;
        g_ppu_options.skip_unchanged = 1;
    }

    // A changed input: the picture is the one drawn from scratch, though
    // lines the change does not reach may be kept.
    const std::function<void()> changes[] = {
        [] { g_ppu_oam[4 * 63 + 3] ^= 1; },
        [] { g_chr_ram[8191] ^= 1; },
        [] { g_ppu_nt[0x7FF] ^= 1; },
        [] { g_ppu_pal[31] ^= 1; },
        [] { g_ppu_pal[3] ^= 1; },
        [] { ppu_write_reg(0x2005, 3), ppu_write_reg(0x2005, 0); },
        [] { g_ppu.mask ^= 0x02; },
    };
    std::vector<uint32_t> fresh(256 * 240);
    for (size_t k = 0; k < sizeof changes / sizeof changes[0]; k++) {
        changes[k]();
        ppu_render_frame(pic.data());
        const int lines_kept = g_ppu_render.lines_kept;
        g_ppu_options.skip_unchanged = 0;
        ppu_render_frame(fresh.data());
        g_ppu_options.skip_unchanged = 1;
        EXPECT_EQ(first_difference(fresh, pic.data(), 256), "") << k;
        if (k == 0) {
            EXPECT_EQ(lines_kept, 240) << "a sprite's move keeps the background";
        }
        ppu_render_frame(pic.data());  // back into pic: the next change starts from it
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, PpuReference, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param ? "Wide" : "Portable"; });

}  // namespace
