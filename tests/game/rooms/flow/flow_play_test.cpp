// New game, continue, the main loop's pass, death and the transitions, run
// frame by frame on the synthetic cartridge (the pass order on the authored
// one).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>
#include <vector>

#include "game/kernel/kernel.h"
#include "game/rooms/rooms.h"
#include "kit/authored_cart.h"
#include "kit/cartridge.h"
#include "runtime/nes.h"
#include "runtime/recomp_stack.h"
#include "tests/game/rooms/flow/flow_fixture.h"
#include "game/ram.h"

namespace {

uint8_t ram(uint16_t a) { return g_ram[a]; }
uint16_t ram16(uint16_t a) { return (uint16_t)(g_ram[a] | g_ram[a + 1] << 8); }

bool name_on_shadow_stack(const char* name) {
    for (int i = 0; i < g_recomp_stack_top && i < RECOMP_STACK_DEPTH; i++)
        if (!strcmp(g_recomp_stack[i], name)) return true;
    return false;
}

// The room map holds the decoded room id in rows 0-14 and zeros in row 15.
void expect_room(uint8_t id) {
    int wrong = 0;
    for (int i = 0; i < 0xF0; i++) wrong += g_ram[0x600 + i] != id;
    for (int i = 0xF0; i < 0x100; i++) wrong += g_ram[0x600 + i] != 0;
    EXPECT_EQ(wrong, 0) << "room_map is not room $" << std::hex << (int)id;
}

// Every miss of the flow's own range ($C913-$DFFF is the kernel's and this
// subsystem's) would mean a missing routine of ours.
void expect_no_own_misses() {
    for (int i = 0; i < DISPATCH_MISS_UNIQUE && i < g_dispatch_diag.unique_count; i++) {
        uint16_t a = g_dispatch_diag.unique_addrs[i];
        EXPECT_FALSE(a >= 0xC913 && a <= 0xDFFF) << "miss at $" << std::hex << a;
    }
}

// Reset stops at the title: Start is pressed through the controller port
// (down for 2 frames of every 5, so that the presses fall on every phase of
// the title's frame loop) until the new game has begun.
bool s_left_title;
void press_start_at_title(int frame) {
    if (frame == 1) s_left_title = false;
    if (name_on_shadow_stack("func_DB26")) s_left_title = true;
    g_pads.buttons1 = !s_left_title && frame % 5 < 2 ? 0x10 : 0x00;
}

int s_stop_frame;
int s_main_loop_frames;
int s_title_frames;
// A main-loop pass waits for its frame with S = $FF, the display on and the
// start area loaded (the title loop also runs at S = $FF, but before any
// area is loaded).
int stop_at(int frame) {
    press_start_at_title(frame);
    if (name_on_shadow_stack("func_FC65") && !s_left_title) s_title_frames++;
    if (s_left_title && g_ram[AREA_BANK] == FLOW_AREA_BANK[0] && g_ram[NMI_DISPLAY_ON] == 1 && g_cpu.s == 0xFF)
        s_main_loop_frames++;
    return s_main_loop_frames >= s_stop_frame || frame >= 2000;
}

void run_reset() { func_RESET(); }


// Without a press the reset ends in the title menu's frame loop.
int s_menu_frames;
int at_title(int frame) {
    g_pads.buttons1 = 0x80;  // A, which the title does not take
    // The title loop's frame wait, after a menu step (the shadow stack keeps
    // the names of the routines that left by a jump).
    const char* top = g_recomp_stack_top > 0 ? g_recomp_stack[(g_recomp_stack_top - 1) % RECOMP_STACK_DEPTH] : "";
    if (!strcmp(top, "func_CA25") && name_on_shadow_stack("func_9F44_b12")) s_menu_frames++;
    return frame >= 60;
}

}  // namespace

TEST_F(FlowTest, ResetWaitsInTheTitleMenuUntilStart) {
    s_menu_frames = 0;
    flow_run(run_reset, at_title);
    EXPECT_GT(s_menu_frames, 20) << "title menu frames";
    EXPECT_FALSE(name_on_shadow_stack("func_DB26"));
    EXPECT_EQ(ram(0x0687), 0);     // title_cursor
    EXPECT_EQ(ram(0x0013), 1);     // display on
    EXPECT_EQ(ram(0x00FA) & 0x7F, 1);  // song 1
}

namespace {
// Select on frames 8-9, then Start pressed as above: the second line leads
// to the mantra screen (seen running, or as the miss of its stand-in, after
// which the continue follows).
bool s_continued;
uint8_t s_music_at_continue;
std::vector<uint16_t> s_misses_at_continue;
int to_continue(int frame) {
    bool in_screen = name_on_shadow_stack("func_909D_b12");
    if ((in_screen || name_on_shadow_stack("func_DB0A")) && !s_continued) {
        s_continued = true;
        s_music_at_continue = g_ram[MUSIC_REQUEST];
        if (in_screen)
            s_misses_at_continue.assign(1, 0x909D);
        else
            s_misses_at_continue = flow_misses_since(g_dispatch_diag.dispatch_miss_count - DISPATCH_MISS_RING);
    }
    if (frame < 12)
        g_pads.buttons1 = frame == 8 || frame == 9 ? 0x20 : 0x00;
    else
        g_pads.buttons1 = !s_continued && frame % 5 < 2 ? 0x10 : 0x00;
    return s_continued || frame >= 300;
}
}  // namespace

TEST_F(FlowTest, TitleSecondLineRunsTheMantraScreen) {
    s_continued = false;
    flow_run(run_reset, to_continue);
    ASSERT_TRUE(s_continued);
    EXPECT_EQ(ram(0x0687), 1);  // title_cursor
    EXPECT_EQ(s_music_at_continue & 0x7F, 8) << "song 8 on Start";
    bool mantra_screen = false, opening = false;
    for (uint16_t a : s_misses_at_continue) {
        mantra_screen = mantra_screen || a == 0x909D;
        opening = opening || a == 0xA79A;
    }
    EXPECT_TRUE(mantra_screen);
    EXPECT_FALSE(opening);
}

TEST_F(FlowTest, ResetReachesNewGameAndMainLoopAtTheStartRoom) {
    // The opening's path (bank 12): four segments at once, the fifth until
    // the fade has run.
    FlowImage im = flow_image();
    flow_put(im, 12, 0xA859, {0xFF, 0xFF, 0xFF, 0xFF, 0x00});
    flow_machine_start_image(im);
    s_stop_frame = 20;
    s_main_loop_frames = 0;
    s_title_frames = 0;
    flow_run(run_reset, stop_at);
    EXPECT_GT(s_title_frames, 0) << "title frames";
    EXPECT_GE(s_main_loop_frames, 20) << "main loop passes seen";
    EXPECT_EQ(ram(MAP_AREA), 0);
    EXPECT_EQ(ram(PLAYER_LIFE), 0x10);
    EXPECT_EQ(ram(MAGIC_POINTS), 0);
    EXPECT_EQ(ram16(0x0390), 0);                // experience
    EXPECT_EQ(ram(ROOM_SCROLL_ENABLED), 1);                  // room_scroll_enabled
    EXPECT_EQ(ram(AREA_BANK), FLOW_AREA_BANK[0]);  // area_bank
    // The area-data index comes from $DF3C indexed by area 0's bank (1),
    // not by the area (0).
    EXPECT_EQ(ram16(0x007A), 0x8000 + flow_room_table_off(FLOW_AREA_INDEX[FLOW_AREA_BANK[0]]));
    expect_room(flow_room_id(FLOW_AREA_BANK[0], FLOW_AREA_INDEX[FLOW_AREA_BANK[0]], 0));
    EXPECT_EQ(ram(MAP_SCREEN), 0);                          // map_screen
    EXPECT_EQ(ram(CHR_BLOCK), FLOW_AREA_CHR[0]);           // chr_block
    EXPECT_EQ(ram(BG_PALETTE_NO), FLOW_AREA_PAL[0]);           // bg_palette_no
    EXPECT_EQ(ram(MUSIC_CUR), FLOW_AREA_MUSIC[0]);         // music_cur
    EXPECT_EQ(ram(PLAYER_Y), 0x90);                       // player_y from $91
    EXPECT_EQ(ram(PLAYER_X), 0x10);                       // player_x
    EXPECT_EQ(ram(NMI_DISPLAY_ON), 1);                          // display on
    // The AreaRecord pointers (bank 3) with $80 added to each high byte.
    EXPECT_EQ(ram16(0x007C), 0x8040);
    EXPECT_EQ(ram16(0x007E), 0x8800);
    EXPECT_EQ(ram16(0x0086), 0x8C00);
    EXPECT_EQ(ram16(0x0088), 0x8300);
    EXPECT_EQ(ram16(0x008A), 0x8000 + flow_neighbor_off(0));
    EXPECT_EQ(ram16(0x008D), 0x8600);
    EXPECT_EQ(ram16(0x008F), 0x8700);
    expect_no_own_misses();
}

namespace {
const uint16_t PASS_ORDER[] = {0xE0CA, 0xB982, 0xEBEE, 0xB7D6, 0xBA5B, 0xC478, 0x8000,
                               0xC5EB, 0xC59D, 0xC89B, 0xC8B4, 0xE016, 0xEF4B, 0xE02B};
constexpr int PASS_STEPS = (int)std::size(PASS_ORDER);
char s_step_names[PASS_STEPS][24];

// The steps of the pass on the shadow stack, from the bottom up: the
// running one and those that left by a jump (their names stay on the
// stack), in the order they were entered.
std::vector<int> steps_on_stack() {
    std::vector<int> out;
    int top = std::min(g_recomp_stack_top, RECOMP_STACK_DEPTH);
    for (int i = 0; i < top; i++)
        for (int k = 0; k < PASS_STEPS; k++)
            if (!strcmp(g_recomp_stack[i], s_step_names[k])) out.push_back(k);
    return out;
}

// Samples of each frame's pass: the watchdog's clock, read on every loop
// back-edge of translated code, looks at the stack; the frame hook, which
// runs in the pass head's frame wait, empties it of what earlier code left
// there, so each pass starts afresh. Per frame: the steps seen, and the
// first list that was not in the pass's order.
unsigned s_seen[80];
std::string s_disorder[80];
clock_t sample_clock() {
    uint64_t f = g_frame_count;
    if (f >= 80) return 0;
    std::vector<int> v = steps_on_stack();
    for (size_t i = 1; i < v.size(); i++)
        if (v[i - 1] >= v[i] && s_disorder[f].empty())
            for (int k : v) s_disorder[f].append(" ").append(s_step_names[k]);
    for (int k : v) s_seen[f] |= 1u << k;
    return 0;
}
int reset_at_head(int frame) {
    g_recomp_stack_top = 0;
    return frame >= 70;
}
}  // namespace

// The main loop's pass calls its steps in their order, once each: on the
// authored cartridge, whose start room gives the steps their work (the
// player, its sprites, the objects, the songs).
TEST_F(FlowTest, MainLoopPassCallsItsStepsInOrderOncePerFrame) {
    flow_machine_start_image(authored_image());
    for (int k = 0; k < PASS_STEPS; k++)
        snprintf(s_step_names[k], sizeof s_step_names[k], PASS_ORDER[k] >= 0xC000 ? "func_%04X" : "func_%04X_b14",
                 PASS_ORDER[k]);
    for (auto& m : s_seen) m = 0;
    for (auto& d : s_disorder) d.clear();
    watchdog_set_clock(sample_clock, 1);
    flow_run(flow_new_game, reset_at_head);
    watchdog_set_clock(nullptr);
    // Frames of plain play in the start room: in each, the steps in the
    // pass's order, none twice.
    for (int f = 40; f < 70; f++) {
        SCOPED_TRACE(f);
        std::string seen;
        for (int k = 0; k < PASS_STEPS; k++)
            if (s_seen[f] >> k & 1) seen.append(" ").append(s_step_names[k]);
        EXPECT_GE(__builtin_popcount(s_seen[f]), 5) << "too few steps show themselves to see their order:" << seen;
        EXPECT_EQ(s_disorder[f], "") << "out of order or twice";
    }
}

namespace {
int s_spawn;
int s_stop;
int stop_main_loop(int frame) { return frame >= s_stop; }
void run_continue() {
    flow_boot();
    g_ram[SPAWN_POINT] = (uint8_t)s_spawn;
    g_ram[0x042D] = 0xFF;
    g_ram[PLAYER_STATE] = 0xFF;
    g_ram[OBJECTS_SUSPENDED] = 0;
    func_DB0A();
}
}  // namespace

TEST_F(FlowTest, ContinuePlacesThePlayerInTheSpawnPointsBuilding) {
    for (int sp : {0, 5, 7}) {
        SCOPED_TRACE(sp);
        flow_machine_start();
        s_spawn = sp;
        s_stop = 20;
        flow_run(run_continue, stop_main_loop);
        const int area = FLOW_SPAWN_AREA[sp];
        EXPECT_EQ(g_cpu.s, 0xFF) << "in the main loop";
        EXPECT_EQ(ram(PLAYER_LIFE), 0x50);
        EXPECT_EQ(ram(MAGIC_POINTS), 0x50);
        EXPECT_EQ(ram(0x042D), 0xEF);
        EXPECT_EQ(ram(PLAYER_STATE) & 0x40, 0) << "facing left";
        EXPECT_EQ(ram(MAP_AREA), 4) << "building area";
        EXPECT_EQ(ram(MAP_SCREEN), FLOW_SPAWN_BSCREEN[sp]) << "map_screen names the building";
        expect_room(flow_room_id(FLOW_AREA_BANK[4], FLOW_AREA_INDEX[4], 1));
        EXPECT_EQ(ram(RETURN_POINT), area);
        EXPECT_EQ(ram(0x03D6), FLOW_SPAWN_SCREEN[sp]);
        EXPECT_EQ(ram(0x03D7), FLOW_AREA_PAL[area]);
        EXPECT_EQ(ram(0x03D8), (FLOW_SPAWN_Y[sp] & 0xF0) | FLOW_SPAWN_X[sp] >> 4);
        EXPECT_EQ(ram(STAGE_INDEX), FLOW_SPAWN_STAGE[sp]);
        EXPECT_EQ(ram(MUSIC_SAVED), FLOW_AREA_MUSIC[area]);
        EXPECT_EQ(ram(MUSIC_CUR), 0x0E);
        EXPECT_EQ(ram(MUSIC_REQUEST) & 0x7F, 0x0E);
        EXPECT_EQ(ram(BG_PALETTE_NO), 0x12);
        EXPECT_EQ(ram(CHR_BLOCK), 6);
        EXPECT_EQ(ram(WEAPON_SHOWN), 0xFF) << "no weapon in the building";
        EXPECT_EQ(ram(PLAYER_Y), 0x90);
        EXPECT_EQ(ram(PLAYER_X), 0xE0);
        EXPECT_EQ(ram(OBJECTS_SUSPENDED), 0);
        expect_no_own_misses();
    }
}

namespace {
int s_death_frame, s_back_frame, s_max_flash, s_max_fade, s_min_s;
int death_hook(int frame) {
    if (frame == 30) {
        g_ram[PLAYER_DEAD] = 1;
        for (int i = 0; i < 5; i++) g_ram[0x03BD + i] = (uint8_t)(0x11 * (i + 1));
        g_ram[SPAWN_POINT] = 2;
    }
    if (frame > 30) {
        if (!s_death_frame && g_ram[FLASH_STEP] == 0xFF && g_cpu.s == 0xFA) s_death_frame = frame;
        if (g_ram[FLASH_STEP] <= 8 && g_ram[FLASH_STEP] > s_max_flash) s_max_flash = g_ram[FLASH_STEP];
        if (g_ram[FADE_LEVEL] <= 4 && g_ram[FADE_LEVEL] > s_max_fade) s_max_fade = g_ram[FADE_LEVEL];
        if (g_cpu.s < s_min_s) s_min_s = g_cpu.s;
        if (s_death_frame && !s_back_frame && g_ram[MAP_AREA] == 4 && g_ram[NMI_DISPLAY_ON] == 1 && g_cpu.s == 0xFF) s_back_frame = frame;
    }
    return s_back_frame && frame >= s_back_frame + 3;
}
}  // namespace

TEST_F(FlowTest, DeathRunsItsLoopEffectAndFadeThenContinuesAtTheSpawnPoint) {
    s_death_frame = s_back_frame = s_max_flash = 0;
    s_max_fade = 0;
    s_min_s = 0xFF;
    int frames = flow_run(flow_new_game, death_hook);
    ASSERT_GT(s_death_frame, 0) << "death loop entered";
    ASSERT_GT(s_back_frame, 0) << "back in the main loop";
    EXPECT_LT(frames, 1000);
    EXPECT_GE(s_back_frame - s_death_frame, 256 + 4) << "256 loop frames and a four-level fade";
    EXPECT_EQ(s_max_flash, 8) << "the tile effect ran its eight steps";
    EXPECT_EQ(s_max_fade, 4);
    EXPECT_EQ(s_min_s, 0xFA) << "five selections on the 6502 stack";
    for (int i = 0; i < 5; i++) EXPECT_EQ(ram((uint16_t)(0x03BD + i)), 0x11 * (i + 1));
    EXPECT_EQ(ram(PLAYER_DEAD), 0);
    EXPECT_EQ(ram(PLAYER_LIFE), 0x50);
    EXPECT_EQ(ram(RETURN_POINT), FLOW_SPAWN_AREA[2]);
    EXPECT_EQ(ram(OBJECTS_SUSPENDED), 0);
    EXPECT_EQ(ram(MUSIC_REQUEST) & 0x7F, 0x0E) << "music of the building after the death music";
    expect_no_own_misses();
}

namespace {
struct AreaCheck {
    int area, screen;
};
void expect_area(int area, int screen) {
    const int bank = FLOW_AREA_BANK[area];
    EXPECT_EQ(ram(MAP_AREA), area);
    EXPECT_EQ(ram(AREA_BANK), bank);
    EXPECT_EQ(ram16(0x007A), 0x8000 + flow_room_table_off(FLOW_AREA_INDEX[area]));
    EXPECT_EQ(ram16(0x008A), 0x8000 + flow_neighbor_off(area));
    expect_room(flow_room_id(bank, FLOW_AREA_INDEX[area], screen));
    EXPECT_EQ(g_current_bank, 14) << "bank back";
}

void run_transitions() {
    flow_boot();
    g_ram[OBJECTS_SUSPENDED] = 0;
    // Another area.
    g_ram[MAP_AREA] = 2;
    g_ram[ENTER_SCREEN] = 3;
    g_ram[ENTER_PALETTE] = 5;
    g_ram[ENTER_POS] = 0x48;
    func_DACD();
    {
        SCOPED_TRACE("another area");
        expect_area(2, 3);
        EXPECT_EQ(ram(MAP_SCREEN), 3);
        EXPECT_EQ(ram(CHR_BLOCK), FLOW_AREA_CHR[2]);
        EXPECT_EQ(ram(MUSIC_CUR), FLOW_AREA_MUSIC[2]);
        EXPECT_EQ(ram(MUSIC_REQUEST) & 0x7F, FLOW_AREA_MUSIC[2]);
        EXPECT_EQ(ram(BG_PALETTE_NO), 5);
        EXPECT_EQ(ram(PLAYER_Y), 0x40);
        EXPECT_EQ(ram(PLAYER_X), 0x80);
        EXPECT_EQ(ram(NMI_DISPLAY_ON), 1) << "display on";
    }
    // Same area, another room.
    g_ram[ENTER_SCREEN] = 5;
    g_ram[ENTER_PALETTE] = 6;
    g_ram[ENTER_POS] = 0x3C;
    func_DAA0();
    {
        SCOPED_TRACE("same area");
        expect_area(2, 5);
        EXPECT_EQ(ram(MAP_SCREEN), 5);
        EXPECT_EQ(ram(BG_PALETTE_NO), 6);
        EXPECT_EQ(ram(PLAYER_Y), 0x30);
        EXPECT_EQ(ram(PLAYER_X), 0xC0);
    }
    // Into the building area, from a position off the 16-pixel grid.
    g_ram[PLAYER_X] = 0xC7;
    g_ram[PLAYER_Y] = 0x3B;
    g_ram[BUILDING_SCREEN] = 6;
    g_ram[BUILDING_CHR_BLOCK] = 7;
    g_ram[ENTER_SCREEN] = 2;
    g_ram[ENTER_PALETTE] = 0x12;
    g_ram[ENTER_POS] = 0x9E;
    g_ram[MUSIC_CUR] = 0x0E;
    g_ram[SEL_WEAPON] = 3;
    func_DAAF();
    {
        SCOPED_TRACE("into the building area");
        expect_area(4, 2);
        EXPECT_EQ(ram(MAP_SCREEN), 6) << "map_screen = building_screen";
        EXPECT_EQ(ram(CHR_BLOCK), 7);
        EXPECT_EQ(ram(WEAPON_SHOWN), 0xFF);
        EXPECT_EQ(ram(MUSIC_REQUEST) & 0x7F, 0x0E);
        EXPECT_EQ(ram(RETURN_POINT), 2);
        EXPECT_EQ(ram(0x03D6), 5);
        EXPECT_EQ(ram(0x03D7), 6);
        EXPECT_EQ(ram(0x03D8), 0x3C);
    }
    // Back out: the 16-pixel cell where the player entered.
    g_ram[MUSIC_CUR] = 0x23;
    func_DABE();
    {
        SCOPED_TRACE("out of the building area");
        expect_area(2, 5);
        EXPECT_EQ(ram(MAP_SCREEN), 5);
        EXPECT_EQ(ram(BG_PALETTE_NO), 6);
        EXPECT_EQ(ram(PLAYER_Y), 0x30);
        EXPECT_EQ(ram(PLAYER_X), 0xC0);
        EXPECT_EQ(ram(WEAPON_SHOWN), 3) << "weapon shown again";
        EXPECT_EQ(ram(MUSIC_REQUEST) & 0x7F, 0x23);
        EXPECT_EQ(ram(CHR_BLOCK), FLOW_AREA_CHR[2]);
    }
}
}  // namespace

TEST_F(FlowTest, ReturningTransitionsLoadTheirAreaRoomPaletteAndMusic) {
    flow_run(run_transitions, nullptr);
    expect_no_own_misses();
}

namespace {
void (*s_stage_entry)();
int s_stage_in;
void run_stage() {
    flow_boot();
    g_ram[OBJECTS_SUSPENDED] = 0;
    g_ram[STAGE_INDEX] = (uint8_t)s_stage_in;
    g_ram[ENTER_SCREEN] = 4;
    g_ram[ENTER_POS] = 0x55;
    s_stage_entry();
}
}  // namespace

TEST_F(FlowTest, StageTransitionsEnterTheStagesAreaAndTheMainLoop) {
    struct Case {
        void (*entry)();
        int stage_in, stage_out;
    } cases[] = {{func_DADC, 3, 3}, {func_DFA6, 5, 5}, {func_DFA6, 6, 0}, {func_DFA6, 7, 0}, {func_DFA6, 0xC8, 0},
                 {func_DFB9, 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage_in);
        flow_machine_start();
        s_stage_entry = c.entry;
        s_stage_in = c.stage_in;
        s_stop = 40;
        flow_run(run_stage, stop_main_loop);
        const int area = FLOW_STAGE_AREA[c.stage_out];
        EXPECT_EQ(ram(STAGE_INDEX), c.stage_out);
        expect_area(area, 4);
        EXPECT_EQ(ram(MAP_SCREEN), 4);
        EXPECT_EQ(ram(CHR_BLOCK), FLOW_AREA_CHR[area]);
        EXPECT_EQ(ram(BG_PALETTE_NO), FLOW_AREA_PAL[area]);
        EXPECT_EQ(ram(MUSIC_CUR), FLOW_AREA_MUSIC[area]);
        EXPECT_EQ(ram(PLAYER_Y), 0x50);
        EXPECT_EQ(ram(PLAYER_X), 0x50);
        EXPECT_EQ(g_cpu.s, 0xFF) << "main loop";
    }
}

namespace {
int s_suspended;
void run_room_objects() {
    flow_boot();
    g_ram[MAP_AREA] = 1;
    g_ram[MAP_SCREEN] = 0;
    g_ram[OBJECTS_SUSPENDED] = (uint8_t)s_suspended;
    func_DD4E();
}
}  // namespace

// The room's objects are placed after the slots are cleared unless
// objects_suspended is exactly 1; it is 0 afterwards either way.
TEST_F(FlowTest, RoomObjectsArePlacedUnlessSuspendedIsOne) {
    FlowImage im = flow_image();
    // Screen 0 of every area: one object of type 2 at cell (4, 5).
    flow_put_word(im, 11, 0x9000, 0x9100);
    flow_put(im, 11, 0x9100, {0x02, 0x54, 0xFF});
    for (int v : {0, 1, 2}) {
        SCOPED_TRACE(v);
        flow_machine_start_image(im);
        s_suspended = v;
        flow_run(run_room_objects, nullptr);
        int placed = 0;
        for (int slot = 0; slot < 8; slot++) placed += ram((uint16_t)(OBJ_TYPE + slot)) == 0x02;
        EXPECT_EQ(placed, v == 1 ? 0 : 1);
        EXPECT_EQ(ram(OBJECTS_SUSPENDED), 0);
    }
}
