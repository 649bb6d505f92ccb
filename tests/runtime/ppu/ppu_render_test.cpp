// Renderer, pixel by pixel on small fixtures: scrolling across nametable
// edges in both mirrorings, attributes, left-column masks, sprites (flips,
// priority, 8x16, edges), sprite-0 hit, the status-bar split, the MMC3
// scanline IRQ, the sprite-0 line prediction and the OAM debug picture.
#include "ppu_fixture.h"
#include "game/kernel/kernel.h"

#include <gtest/gtest.h>

namespace {

constexpr uint8_t BACKDROP = 0x0F;  // $FF000000

void standard_palettes() {
    const uint8_t pal[32] = {BACKDROP, 0x16, 0x2A, 0x12, BACKDROP, 0x27, 0x30, 0x21,
                             BACKDROP, 0x14, 0x19, 0x1C, BACKDROP, 0x25, 0x38, 0x3C,
                             BACKDROP, 0x05, 0x09, 0x28, BACKDROP, 0x01, 0x02, 0x03,
                             BACKDROP, 0x31, 0x32, 0x33, BACKDROP, 0x34, 0x35, 0x36};
    memcpy(g_ppu_pal, pal, 32);
}

uint32_t bg(int palette, int value) { return value ? colour_of(palette * 4 + value) : colour_of(0); }
uint32_t spr(int palette, int value) { return colour_of(0x10 + palette * 4 + value); }

void scroll(uint8_t ctrl, uint8_t x, uint8_t y) {
    ppu_write_reg(0x2000, ctrl);
    ppu_write_reg(0x2005, x);
    ppu_write_reg(0x2005, y);
}

// Row r of pixel values of one picture line, as digits, for columns x0..x0+n-1
// of a background drawn with palette 0.
std::string bg_digits(const Picture& p, int x0, int n, int y) {
    std::string s;
    for (int x = x0; x < x0 + n; x++) {
        uint32_t c = p.at(x, y);
        char d = '?';
        for (int v = 0; v < 4; v++)
            if (c == bg(0, v)) d = (char)('0' + v);
        s += d;
    }
    return s;
}

TEST(PpuRender, NoLayersLeavesPictureUntouched) {
    for (uint8_t mask : {0x00, 0x06, 0xE7}) {
        ppu_fresh();
        standard_palettes();
        g_ppu.mask = mask;
        Picture p;
        p.render();
        EXPECT_EQ(p.at(0, 0), 0xDEADBEEF);
        EXPECT_EQ(p.at(255, 239), 0xDEADBEEF);
        EXPECT_EQ(g_ppu_render.irq_scanline, -1);
    }
}

TEST(PpuRender, FineScrollAcrossTheVerticalMirrorEdge) {
    for (int nt : {0, 1}) {
        ppu_fresh(MIRROR_VERTICAL);
        standard_palettes();
        put_tile(0, 1, {"01230123", "01230123", "01230123", "01230123", "01230123", "01230123", "01230123",
                        "01230123"});
        put_tile(0, 2, {"33221100", "33221100", "33221100", "33221100", "33221100", "33221100", "33221100",
                        "33221100"});
        g_ppu_nt[0x000 + 31] = 1;  // left table, column 31
        g_ppu_nt[0x400 + 0] = 2;   // right table, column 0
        g_ppu_nt[0x000 + 0] = 2;
        g_ppu_nt[0x400 + 31] = 1;
        scroll((uint8_t)nt, 252, 0);
        g_ppu.mask = 0x0A;
        Picture p;
        p.render();
        // Either way column 0 shows pixels 4-7 of one column-31 tile, then the
        // next table's column 0 follows.
        EXPECT_EQ(bg_digits(p, 0, 12, 0), "012333221100") << nt;
        EXPECT_EQ(bg_digits(p, 0, 12, 7), "012333221100") << nt;
        EXPECT_EQ(bg_digits(p, 12, 4, 0), "0000");
    }
}

TEST(PpuRender, VerticalScrollInHorizontalMirroring) {
    struct Case {
        uint8_t y;
        int line;        // picture line checked
        int table, row;  // nametable row expected there
        int fine;        // and its pattern row
    } cases[] = {
        {232, 0, 0, 29, 0},  // row 29 of the top table ...
        {232, 8, 1, 0, 0},   // ... then the other table
        {235, 4, 0, 29, 7},
        {235, 5, 1, 0, 0},
        {248, 0, 0, 31, 0},  // out of range: row 31 (the attribute bytes) ...
        {248, 15, 0, 0, 7},  // ... then row 0 of the same table
        {16, 0, 0, 2, 0},
        {16, 224, 1, 0, 0},
    };
    for (const Case& c : cases) {
        ppu_fresh(MIRROR_HORIZONTAL);
        standard_palettes();
        // Every (table, row) has its own tile number; only the expected one
        // has a pattern, whose pixels 0-1 spell the pattern row.
        for (int t = 0; t < 2; t++)
            for (int r = 0; r < 30; r++) memset(g_ppu_nt + t * 0x400 + r * 32, 1 + 40 * t + r, 32);
        memset(g_ppu_nt + 0x3C0, 0, 64);
        g_ppu_nt[0x3E0] = 1 + 31;  // row 31, column 0 of the top table
        int tile = 1 + 40 * c.table + c.row;
        for (int r = 0; r < 8; r++) {
            g_chr_ram[tile * 16 + r] = (uint8_t)(((r & 1) << 7) | (((r >> 2) + 1) & 1) << 6);
            g_chr_ram[tile * 16 + r + 8] = (uint8_t)((((r >> 1) & 1) << 7) | ((((r >> 2) + 1) >> 1) & 1) << 6);
        }
        scroll(0, 0, c.y);
        g_ppu.mask = 0x0A;
        Picture p;
        p.render();
        std::string want = {(char)('0' + (c.fine & 3)), (char)('0' + (c.fine >> 2) + 1)};
        EXPECT_EQ(bg_digits(p, 0, 2, c.line), want) << (int)c.y << " line " << c.line;
    }
}

TEST(PpuRender, AttributeQuadrantsAndPatternTableSelect) {
    ppu_fresh(MIRROR_VERTICAL);
    standard_palettes();
    put_solid_tile(0x1000, 1, 1);
    put_solid_tile(0x0000, 1, 2);
    fill_nametable(0, 1);
    g_ppu_nt[0x3C0] = 0xE4;  // top-left 0, top-right 1, bottom-left 2, bottom-right 3
    scroll(0x10, 0, 0);
    g_ppu.mask = 0x0A;
    Picture p;
    p.render();
    EXPECT_EQ(p.at(0, 0), bg(0, 1));
    EXPECT_EQ(p.at(16, 0), bg(1, 1));
    EXPECT_EQ(p.at(15, 16), bg(2, 1));
    EXPECT_EQ(p.at(31, 31), bg(3, 1));
    EXPECT_EQ(p.at(32, 0), bg(0, 1));
    scroll(0x00, 0, 0);
    p.render();
    EXPECT_EQ(p.at(16, 0), bg(1, 2));
}

TEST(PpuRender, LeftColumnMasks) {
    ppu_fresh();
    standard_palettes();
    put_solid_tile(0, 1, 1);
    put_solid_tile(0, 2, 3);
    fill_nametable(0, 1);
    set_sprite(0, 50, 2, 0, 4);
    scroll(0, 0, 0);
    struct Case {
        uint8_t mask;
        uint32_t bg_col7, spr_col4;
    };
    const Case cases[] = {
        {0x1E, bg(0, 1), spr(0, 3)},
        {0x1C, colour_of(0), spr(0, 3)},  // background hidden in columns 0-7
        {0x1A, bg(0, 1), bg(0, 1)},       // sprites hidden in columns 0-7
        {0x18, colour_of(0), colour_of(0)},
    };
    for (const Case& c : cases) {
        g_ppu.mask = c.mask;
        Picture p;
        p.render();
        EXPECT_EQ(p.at(7, 0), c.bg_col7) << std::hex << (int)c.mask;
        EXPECT_EQ(p.at(8, 0), bg(0, 1));
        EXPECT_EQ(p.at(4, 51), c.spr_col4) << std::hex << (int)c.mask;
        EXPECT_EQ(p.at(8, 51), spr(0, 3));  // the sprite's columns 8-11 always show
    }
}

TEST(PpuRender, SpriteFlips) {
    ppu_fresh();
    standard_palettes();
    put_tile(0x1000, 5, {"12300000", "00000000", "00000000", "00000000", "00000000", "00000000", "00000000",
                         "00000003"});
    struct Case {
        uint8_t attr;
        int top_cols[3];   // columns of values 1, 2, 3 on the sprite's first row (offset from X)
        int top_row;       // sprite row (0-7) holding "123"
        int corner_col;    // column offset of the lone 3
    } cases[] = {
        {0x00, {0, 1, 2}, 0, 7},
        {0x40, {7, 6, 5}, 0, 0},
        {0x80, {0, 1, 2}, 7, 7},
        {0xC0, {7, 6, 5}, 7, 0},
    };
    for (const Case& c : cases) {
        set_sprite(3, 100, 5, c.attr | 1, 60);
        g_ppu.ctrl = 0x08;
        g_ppu.mask = 0x16;
        Picture p;
        p.render();
        for (int v = 1; v <= 3; v++)
            EXPECT_EQ(p.at(60 + c.top_cols[v - 1], 101 + c.top_row), spr(1, v)) << std::hex << (int)c.attr;
        int corner_row = 7 - c.top_row;
        EXPECT_EQ(p.at(60 + c.corner_col, 101 + corner_row), spr(1, 3)) << std::hex << (int)c.attr;
        int opaque = 0;
        for (int y = 100; y < 110; y++)
            for (int x = 58; x < 70; x++) opaque += p.at(x, y) != colour_of(0);
        EXPECT_EQ(opaque, 4);
    }
}

TEST(PpuRender, SpritePriorityAndOrder) {
    ppu_fresh();
    standard_palettes();
    put_tile(0, 6, {"11110000", "11110000", "11110000", "11110000", "11110000", "11110000", "11110000",
                    "11110000"});
    put_solid_tile(0x1000, 7, 2);
    put_solid_tile(0x1000, 8, 3);
    // Background: opaque left half of every tile in the top rows; an area
    // whose palette entry shows the backdrop colour at rows 8-15.
    memset(g_ppu_nt, 6, 64);
    g_ppu_pal[0x01] = 0x16;
    g_ppu_nt[0x3C0 + 1] = 0x00;
    g_ppu_pal[0x0D] = 0x0D;  // palette 3 entry 1: same black as the backdrop
    g_ppu_nt[0x3C0 + 2] = 0x03;  // columns 64-95, top-left quadrant: palette 3
    scroll(0, 0, 0);
    g_ppu.ctrl = 0x08;
    g_ppu.mask = 0x1E;

    set_sprite(1, 0, 7, 0x20, 0);    // behind the background, over columns 0-7
    set_sprite(2, 0, 7, 0x20, 64);   // behind, over a backdrop-coloured background
    set_sprite(4, 20, 7, 0x20, 100); // behind, over sprite 6 (front, higher number)
    set_sprite(6, 20, 8, 0x00, 100);
    set_sprite(5, 40, 7, 0x00, 140); // entry 5 over entry 9
    set_sprite(9, 40, 8, 0x00, 144);
    Picture p;
    p.render();
    EXPECT_EQ(p.at(0, 1), bg(0, 1));     // opaque background wins
    EXPECT_EQ(p.at(4, 1), spr(0, 2));    // transparent background: sprite shows
    EXPECT_EQ(p.at(64, 1), spr(0, 2));   // backdrop-coloured background counts as transparent
    EXPECT_EQ(p.at(100, 21), spr(0, 3)); // hidden behind the front sprite drawn before it
    EXPECT_EQ(p.at(144, 41), spr(0, 2)); // lower entry on top
    EXPECT_EQ(p.at(150, 41), spr(0, 3));
}

TEST(PpuRender, SpriteEdges) {
    ppu_fresh();
    standard_palettes();
    put_solid_tile(0, 1, 1);
    g_ppu.mask = 0x16;
    set_sprite(0, 238, 1, 0, 10);  // only its top row, on line 239
    set_sprite(1, 239, 1, 0, 40);  // hidden
    set_sprite(2, 100, 1, 0, 252); // four columns
    Picture p;
    p.render();
    EXPECT_EQ(p.at(10, 239), spr(0, 1));
    EXPECT_EQ(p.at(10, 238), colour_of(0));
    for (int y = 0; y < 240; y++) EXPECT_EQ(p.at(40, y), colour_of(0));
    EXPECT_EQ(p.at(252, 101), spr(0, 1));
    EXPECT_EQ(p.at(255, 101), spr(0, 1));
    EXPECT_EQ(p.at(0, 101), colour_of(0));  // no wrap into the next line
    EXPECT_EQ(p.at(0, 102), colour_of(0));

    // No limit of sprites per line: twenty on one line all show.
    for (int n = 10; n < 30; n++) set_sprite(n, 150, 1, 0, (n - 10) * 10);
    p.render();
    for (int n = 10; n < 30; n++) EXPECT_EQ(p.at((n - 10) * 10, 151), spr(0, 1)) << n;
}

TEST(PpuRender, TallSprites) {
    ppu_fresh();
    standard_palettes();
    put_solid_tile(0x1000, 8, 1);
    put_solid_tile(0x1000, 9, 2);
    put_solid_tile(0x0000, 8, 3);
    put_solid_tile(0x0000, 9, 3);
    put_tile(0x0000, 0x20, {"10000000", "00000000", "00000000", "00000000", "00000000", "00000000", "00000000",
                            "00000000"});
    g_ppu.ctrl = 0x20;  // 8x16; bit 3 is ignored for tall sprites
    g_ppu.mask = 0x16;
    set_sprite(0, 10, 0x09, 0x00, 20);  // odd tile: table $1000, tiles 8 and 9
    set_sprite(1, 10, 0x09, 0x80, 40);  // flipped vertically: tile 9 on top
    set_sprite(2, 10, 0x08, 0x00, 60);  // even tile: table $0000
    set_sprite(3, 10, 0x20, 0x80, 80);  // tiles $20/$21 flipped: $20's top row ends on the last line
    Picture p;
    p.render();
    for (int y = 11; y <= 18; y++) {
        EXPECT_EQ(p.at(20, y), spr(0, 1)) << y;
        EXPECT_EQ(p.at(40, y), spr(0, 2)) << y;
    }
    for (int y = 19; y <= 26; y++) {
        EXPECT_EQ(p.at(20, y), spr(0, 2)) << y;
        EXPECT_EQ(p.at(40, y), spr(0, 1)) << y;
    }
    EXPECT_EQ(p.at(20, 27), colour_of(0));
    EXPECT_EQ(p.at(60, 11), spr(0, 3));
    EXPECT_EQ(p.at(60, 26), spr(0, 3));
    EXPECT_EQ(p.at(80, 26), spr(0, 1));
    EXPECT_EQ(p.at(80, 11), colour_of(0));
}

TEST(PpuRender, SpriteZeroHit) {
    struct Case {
        const char* name;
        int x;
        uint8_t mask;
        bool bg_backdrop_colour;
        bool front_sprite_under;
        bool hit;
    } cases[] = {
        {"over opaque background", 100, 0x1E, false, false, true},
        {"column 255", 255, 0x1E, false, false, false},
        {"left columns shown", 3, 0x1E, false, false, true},
        {"left background hidden", 3, 0x1C, false, false, false},
        {"left sprites hidden", 3, 0x1A, false, false, false},
        {"column 8 with left hidden", 8, 0x18, false, false, true},
        {"sprites only", 100, 0x10, false, false, false},
        {"background in backdrop colour", 100, 0x1E, true, false, false},
        {"over an earlier sprite", 100, 0x16, false, true, false},  // no background layer: no hit
    };
    for (const Case& c : cases) {
        ppu_fresh();
        standard_palettes();
        put_solid_tile(0, 1, 1);
        put_tile(0x1000, 2, {"10000000", "00000000", "00000000", "00000000", "00000000", "00000000", "00000000",
                             "00000000"});
        put_solid_tile(0x1000, 3, 2);
        fill_nametable(0, 1);
        fill_nametable(1, 1);
        if (c.bg_backdrop_colour) g_ppu_pal[1] = 0x0D;
        g_ppu.ctrl = 0x08;
        set_sprite(0, 60, 2, 0, c.x);
        if (c.front_sprite_under) set_sprite(7, 60, 3, 0, c.x);
        g_ppu.mask = c.mask;
        g_ppu.status = 0x00;
        Picture p;
        p.render();
        EXPECT_EQ((g_ppu.status & 0x40) != 0, c.hit) << c.name;
    }
}

TEST(PpuRender, SpriteZeroHitOverEarlierSprite) {
    // With both layers on, an earlier (higher-numbered) sprite's pixel counts
    // like background: the test compares finished colours.
    ppu_fresh();
    standard_palettes();
    put_tile(0x1000, 2, {"10000000", "00000000", "00000000", "00000000", "00000000", "00000000", "00000000",
                         "00000000"});
    put_solid_tile(0x1000, 3, 2);
    g_ppu.ctrl = 0x08;
    set_sprite(0, 60, 2, 0, 100);
    set_sprite(7, 60, 3, 0, 100);
    g_ppu.mask = 0x1E;  // background of tile 0: all transparent
    Picture p;
    p.render();
    EXPECT_EQ(g_ppu.status & 0x40, 0x40);
}

// The status-bar split, set up as the game's NMI does it: status-bar PPUCTRL
// and scroll 0, 0, three polling reads, then the playfield's PPUCTRL and
// scroll.
struct SplitScene {
    uint8_t playfield_ctrl = 0x91;
    uint8_t hud_ctrl = 0x90;
    uint8_t scroll_x = 0x40;
    uint8_t scroll_y = 0;
    int polls = 3;
    int spr0_y = 23;

    void setup() {
        ppu_fresh(MIRROR_VERTICAL);
        standard_palettes();
        put_solid_tile(0x1000, 1, 1);  // status bar tiles, pattern table $1000
        put_solid_tile(0x0000, 1, 3);  // same tile number in table $0000
        put_solid_tile(0x1000, 2, 2);  // playfield tiles
        fill_nametable(0, 1);
        fill_nametable(1, 2);
        set_sprite(0, spr0_y, 0xFE, 0, 0);  // transparent split sprite
        g_ppu.mask = 0x1E;
    }
    void nmi() {
        ppu_vblank_begin();
        g_ppu.status = 0x80 | (g_ppu.status & 0x1F);
        scroll(hud_ctrl, 0, 0);
        for (int i = 0; i < polls; i++) ppu_read_reg(0x2002);
        scroll(playfield_ctrl, scroll_x, scroll_y);
        ppu_vblank_end();
    }
};

TEST(PpuRender, SplitDrawsStatusBarWithHudSet) {
    struct Case {
        uint8_t hud_ctrl;
        uint32_t bar;
    };
    for (Case c : {Case{0x90, 0}, Case{0x80, 1}}) {
        SplitScene s;
        s.hud_ctrl = c.hud_ctrl;
        s.setup();
        s.nmi();
        Picture p;
        p.render();
        uint32_t bar = c.bar == 0 ? bg(0, 1) : bg(0, 3);
        for (int y : {0, 31}) {
            EXPECT_EQ(p.at(0, y), bar) << y;
            EXPECT_EQ(p.at(255, y), bar) << y;
        }
        // Below the split: scroll X $40 into the right-hand table, then the left one.
        EXPECT_EQ(p.at(0, 32), bg(0, 2));
        EXPECT_EQ(p.at(191, 32), bg(0, 2));
        EXPECT_EQ(p.at(192, 32), bg(0, 1));
        EXPECT_EQ(p.at(0, 239), bg(0, 2));
        EXPECT_EQ(g_ppu.split_active, 0);  // the heuristic's own rules hold
    }
}

TEST(PpuRender, SplitLineFromSpriteZero) {
    struct Case {
        int spr0_y;
        int split;  // first line of the playfield, 240 for none
    } cases[] = {{23, 32}, {0, 8}, {224, 232}, {225, 240}, {239, 240}};
    for (const Case& c : cases) {
        SplitScene s;
        s.spr0_y = c.spr0_y;
        s.setup();
        s.nmi();
        Picture p;
        p.render();
        if (c.split < 240) {
            EXPECT_EQ(p.at(0, c.split - 1), bg(0, 1)) << c.spr0_y;
            EXPECT_EQ(p.at(0, c.split), bg(0, 2)) << c.spr0_y;
        } else {
            EXPECT_EQ(p.at(0, 0), bg(0, 2)) << c.spr0_y;
        }
    }
}

TEST(PpuRender, SplitNeedsThisFramesCapture) {
    SplitScene s;
    s.setup();
    s.nmi();
    Picture p;
    p.render();
    EXPECT_EQ(p.at(0, 0), bg(0, 1));

    // Next frame: the game writes the playfield scroll without polling.
    g_frame_count++;
    s.polls = 0;
    s.nmi();
    p.render();
    EXPECT_EQ(p.at(0, 0), bg(0, 2));

    // Two polling reads do not capture.
    g_frame_count++;
    s.polls = 2;
    s.nmi();
    p.render();
    EXPECT_EQ(p.at(0, 0), bg(0, 2));

    // A capture from an earlier frame number is not honoured even without a
    // vertical blank in between.
    g_frame_count++;
    s.polls = 3;
    s.nmi();
    g_frame_count++;
    p.render();
    EXPECT_EQ(p.at(0, 0), bg(0, 2));
}

TEST(PpuRender, ActiveSplitHoldsForSixFrames) {
    SplitScene s;
    s.polls = 0;
    s.setup();
    g_ppu.ctrl = s.playfield_ctrl;  // the HUD set keeps PPUCTRL & $38 of the vertical blank
    s.nmi();
    g_ppu.split_active = 1;
    Picture p;
    p.render();
    EXPECT_EQ(p.at(0, 0), bg(0, 1));
    EXPECT_EQ(g_ppu_render.split_holdoff, 6);
    for (int f = 1; f <= 7; f++) {
        g_frame_count++;
        s.nmi();  // clears the flag; no polling
        p.render();
        EXPECT_EQ(p.at(0, 0), f <= 6 ? bg(0, 1) : bg(0, 2)) << f;
    }
}

TEST(PpuRender, PlayfieldScrollYBelowTheSplit) {
    for (int live_y : {0, 16}) {
        SplitScene s;
        s.scroll_x = 0;
        s.scroll_y = (uint8_t)live_y;
        s.playfield_ctrl = 0x90;
        s.setup();
        put_solid_tile(0x1000, 3, 3);
        memset(g_ppu_nt + 2 * 32, 3, 32);  // nametable row 2 (lines 16-23)
        memset(g_ppu_nt + 4 * 32, 2, 32);  // nametable row 4 (lines 32-39)
        s.nmi();
        Picture p;
        p.render();
        EXPECT_EQ(p.at(0, 16), bg(0, 3));  // status bar area, HUD scroll 0
        EXPECT_EQ(p.at(0, 32), live_y == 16 ? bg(0, 3) : bg(0, 2)) << live_y;
    }
}

TEST(PpuRender, FrameStartTakesScrollFromT) {
    ppu_fresh(MIRROR_VERTICAL);
    standard_palettes();
    scroll(0x00, 0x40, 0x00);
    g_ppu.scroll_x = 0;  // stale bytes: t holds the truth
    g_ppu.mask = 0x08;
    Picture p;
    p.render();
    EXPECT_EQ(g_ppu.scroll_x, 0x40);
    EXPECT_EQ(g_ppu.addr, g_ppu.t & 0x3FFF);
    EXPECT_EQ(g_ppu_render.frame_start.x, 0x40);
    EXPECT_EQ(g_ppu_render.frame_start.frame, g_frame_count);

    // After a $2006 pair the bytes are used as they stand.
    ppu_write_reg(0x2006, 0x20);
    ppu_write_reg(0x2006, 0x00);
    g_ppu.scroll_x = 0x18;
    p.render();
    EXPECT_EQ(g_ppu.scroll_x, 0x18);

    // Sprites only: no frame-start record.
    g_frame_count += 5;
    g_ppu.mask = 0x10;
    p.render();
    EXPECT_EQ(g_ppu_render.frame_start.frame, g_frame_count - 5);
}

TEST(PpuRender, Mmc3ScanlineIrqPushesAFrameAndRuns) {
    ppu_fresh(MIRROR_VERTICAL, 4);
    kernel_register_vectors();  // the IRQ the renderer raises is the kernel's
    standard_palettes();
    mapper_write(0xC000, 100);  // latch
    mapper_write(0xC001, 0);    // reload
    mapper_write(0xE001, 0);    // enable
    g_cpu.s = 0xF0;
    cpu_set_flag_n(1);
    cpu_set_flag_z(0);
    g_cpu.c = 1;
    g_ppu.mask = 0x08;
    Picture p;
    p.render();
    EXPECT_EQ(g_ppu_render.irq_fired, 1);
    EXPECT_EQ(g_ppu_render.irq_scanline, 201);  // lines 100 and 201
    EXPECT_EQ(g_ram[0x1F0], 0x00);
    EXPECT_EQ(g_ram[0x1EF], 0x00);
    EXPECT_EQ(g_ram[0x1EE], 0x80 | 0x20 | 0x01);
    EXPECT_EQ(g_ppu_render.post_irq_split_y, 240);
    EXPECT_EQ(g_ppu_render.post_irq_use_hud, 0);

    g_ppu_options.disable_render_irq = 1;
    p.render();
    EXPECT_EQ(g_ppu_render.irq_fired, 0);
    g_ppu_options.disable_render_irq = 0;
    mapper_write(0xE000, 0);
    g_cpu.s = 0xFD;
}

TEST(PpuRender, SpriteZeroPrediction) {
    struct Case {
        const char* name;
        int y, x;
        uint8_t mask;
        bool bg_opaque;
        int expect;
    } cases[] = {
        {"meets background", 50, 100, 0x1E, true, 51},
        {"hidden sprite 0", 239, 100, 0x1E, true, 240},
        {"transparent background", 50, 100, 0x1E, false, 240},
        {"a layer off", 50, 100, 0x16, true, 240},
        {"left columns masked", 50, 0, 0x1A, true, 240},
        {"column 255 only", 50, 255, 0x1E, true, 240},
    };
    for (const Case& c : cases) {
        ppu_fresh(MIRROR_VERTICAL);
        standard_palettes();
        put_tile(0x1000, 2, {"10000000", "00000000", "00000000", "00000000", "00000000", "00000000", "00000000",
                             "00000000"});
        if (c.bg_opaque) put_solid_tile(0, 1, 1);
        fill_nametable(0, 1);
        fill_nametable(1, 1);
        g_ppu.ctrl = 0x08;
        g_ppu.mask = c.mask;
        set_sprite(0, c.y, 2, 0, c.x);
        EXPECT_EQ(ppu_predict_spr0_hit_scanline(), c.expect) << c.name;
    }
}

TEST(PpuRender, OamDebugPicture) {
    ppu_fresh();
    standard_palettes();
    put_tile(0x1000, 4, {"30000000", "00000000", "00000000", "00000000", "00000000", "00000000", "00000000",
                         "00000001"});
    g_ppu.ctrl = 0x08;
    set_sprite(0, 100, 4, 0x01, 0);  // visible, palette 1
    set_sprite(1, 100, 4, 0x20, 0);  // visible, behind: yellow frame
    set_sprite(9, 0xF0, 4, 0x40, 0); // hidden, flipped horizontally
    std::vector<uint32_t> buf(256 * 256, 0);
    ppu_render_oam_debug(buf.data());
    auto at = [&](int x, int y) { return buf[(size_t)y * 256 + x]; };
    EXPECT_EQ(at(0, 0), 0xFF00FFFFu);      // frame of entry 0 (palette 1)
    EXPECT_EQ(at(31, 31), 0xFF00FFFFu);
    EXPECT_EQ(at(2, 2), spr(1, 3));        // tile pixel (0,0) as a 4x4 block
    EXPECT_EQ(at(3, 3), spr(1, 3));
    EXPECT_EQ(at(4, 4), 0xFF200020u);      // transparent
    EXPECT_EQ(at(29, 29), spr(1, 1));      // tile pixel (7,7)
    EXPECT_EQ(at(32, 0), 0xFFFFFF00u);     // entry 1 frame
    // Entry 9: second row, second cell; flipped, dimmed, grey frame.
    EXPECT_EQ(at(32, 32), 0xFF303030u);
    EXPECT_EQ(at(33 + 2, 33 + 2), 0xFF181818u);
    uint32_t full = spr(0, 3);
    EXPECT_EQ(at(32 + 29, 32 + 2), ((full >> 2) & 0x3F3F3F) | 0xFF000000u);
}

}  // namespace
