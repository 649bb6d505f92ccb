// Fixture of the item, event and spawning tests: a synthetic cartridge with
// the tables these routines read, a fresh machine with bank 14 mapped, and
// a stand-in frame: while NMIs are on, every vertical blank takes the queued
// transfer records off the queue (kept for the test), counts the frame in
// nmi_ready and frame_counter, takes a pending sound request (bit 7) and
// calls an optional per-frame hook. Routines of other subsystems that are
// not built yet report dispatch misses; the helpers below read them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "kit/cartridge.h"
#include "runtime/dispatch.h"
#include "runtime/machine.h"

// Placement data of the fixture (bank 11): area table at $8210.
constexpr uint16_t IT_SCREENS = 0x9000;   // area 0's screen table
constexpr uint16_t IT_SCREEN0 = 0x9100;   // screen data of screen 0
// Bank 14 type tables: size = type ^ $11, hp = type + 3, script = $A000 + 4 x type.
inline uint8_t it_size(int type) { return (uint8_t)(type ^ 0x11); }
inline uint8_t it_hp(int type) { return (uint8_t)(type + 3); }
inline uint16_t it_script(int type) { return (uint16_t)(0xA000 + 4 * type); }
// Object graphics: bank 9 below type $37, bank 10 from $37 ($C259/$C25A);
// every type has 2 tiles whose bytes are the type number.
constexpr int IT_GFX_BANK_LOW = 9;
constexpr int IT_GFX_BANK_HIGH = 10;
constexpr int IT_TILES_PER_TYPE = 2;
// Bank 15 tables.
constexpr uint8_t IT_BAR_ATTR[24] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB,
                                     0xCC, 0xDD, 0xEE, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
constexpr uint8_t IT_TIMER3_STARTS[4] = {40, 30, 20, 10};
constexpr uint8_t IT_PROBE_OFFSETS[2] = {0xF8, 0x18};
constexpr uint8_t IT_MAGIC_COST[5] = {4, 6, 10, 12, 20};
// Breakable tiles of area 0 and area 1.
constexpr uint8_t IT_BREAK_AREA0[4] = {0x41, 0x42, 0x43, 0x44};
constexpr uint8_t IT_BREAK_AREA1[4] = {0x51, 0x52, 0x53, 0x54};

// One transfer record taken off the queue by the stand-in frame.
struct ItRecord {
    uint16_t ppu;
    std::vector<uint8_t> data;  // empty for a command byte
    uint8_t first;
    int frame;
};

// A call of a routine that is not built yet (a dispatch miss).
struct ItCall {
    uint16_t addr;
    int bank;
    uint8_t a, x;
    uint8_t stack_top;  // the byte a PLA would pull at the call
};

TkCart items_cart();
// The screen data of area 0, screen 0 (bank 11).
void items_put_screen(TkCart& c, const std::vector<uint8_t>& bytes);

class ItemsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Machine on cart (items_cart() unless changed before), bank 14 mapped,
    // NMIs off.
    void start(const TkCart& c);
    void start() { start(items_cart()); }
    // NMIs on with the stand-in frame. Tests whose routines run an event
    // script keep them on, so that the interpreter's frame waits and queue
    // records are served once it is built.
    void nmi_on();
    // The next vertical blank a whole frame away: a short routine run now
    // sees no frame unless it waits for one.
    static void frame_far();
    void map_bank(int bank);

    // Misses since the last mark() (at most 16, the newest).
    void mark();
    std::vector<ItCall> calls();
    // Only the calls of one address; the A values in order.
    std::vector<uint8_t> calls_a(uint16_t addr);
    // True when the routine at addr is still a miss-reporting body.
    static bool missing(uint16_t addr);

    uint8_t& ram(uint16_t a);
    uint16_t ram16(uint16_t a);

public:
    // Records and sounds taken by the stand-in frame since start().
    std::vector<ItRecord> records;
    std::vector<uint8_t> sounds;
    int frames = 0;
    std::function<void(int)> on_frame;

private:
    uint64_t m_mark = 0;
};
