/*
 * Supplies the mantra screen tests with a cartridge, expected values, a grid-cursor planner and a
 * harness for running the screen's code. PwCart's constructor writes the screen's tables into bank
 * 12 at fixed addresses, and pw_tile, pw_cell, pw_grid_addr, pw_grid_tile and pw_message compute
 * the same values the tests expect back. Pad builds a per-frame button script and moves its
 * planned cursor through pw_grid_step, which copies the screen's wrap and bottom-row rules. pw_run
 * installs a host-frame trace that feeds the script and records sounds and message records, and
 * removes it afterwards; pw_start must come before pw_entry, and TearDown clears the shared hooks
 * between tests.
 */
#include "password_fixture.h"

#include <cstring>
#include <deque>

#include "kit/kernel_machine.h"
#include "game/ram.h"
#include "host/game_layer/mantra.h"
#include "host/host_frame.h"
#include "runtime/game_stack.h"
#include "runtime/nes.h"

// Code 5 gives $35; code 62 shares $5F with an empty slot, matching the bit-7 marker in the
// constructor's tile table.
uint8_t pw_tile(int code) { return code == 62 ? 0x5F : (uint8_t)(0x30 + code); }

// Rows 0-4 number their cells 13 x row + column, so row 4 column 12 works out to 64, which is past
// the last code and so empty; in row 5 only columns 0-3 hold codes, $80-$83.
uint8_t pw_cell(int row, int col) {
    if (row < 5) {
        int k = 13 * row + col;
        return k < 64 ? (uint8_t)k : 0xFF;
    }
    return col < 4 ? (uint8_t)(0x80 + col) : 0xFF;
}

// Rows sit $40 apart, two 32-tile rows; row 2 starts at $2203.
uint16_t pw_grid_addr(int row) { return (uint16_t)(0x2183 + 0x40 * row); }
uint8_t pw_grid_tile(int row, int i) { return (uint8_t)(0x40 + 3 * row + i); }

// String 0 is A, C, E…, string 1 is B, D, F…, and string 2 is a, b, c…, so the first byte of any
// record shows which string was drawn.
uint8_t pw_message(int n, int i) { return (uint8_t)(n == 2 ? 'a' + i : 'A' + 2 * i + n); }

PwCart::PwCart() {
    // The transfer queue's command 0 (palette upload, $D016) in bank 15.
    tk_cart_put(cart, 15, 0xCFBC, {0x15, 0xD0});
    // Character tiles: code 62 has none (bit 7).
    std::vector<uint8_t> tiles;
    for (int c = 0; c < 64; c++) tiles.push_back(c == 62 ? 0x80 : (uint8_t)(0x30 + c));
    put(0x8764, tiles);
    // Messages: two error phases of 23 bytes, the zero-ended prompt.
    put(0x91B8, {0xBE, 0xD5, 0xEC, 0x91, 0x91, 0x91});
    for (int n = 0; n < 3; n++) {
        std::vector<uint8_t> s;
        for (int i = 0; i < 23; i++) s.push_back(pw_message(n, i));
        // Only the prompt ends with a zero; each error phase is exactly 23 bytes long.
        if (n == 2) s.push_back(0);
        put((uint16_t)(0x91BE + 23 * n), s);
    }
    std::vector<uint8_t> palette;
    // Palette bytes 1 to 32 are all different, so a peek into palette RAM shows which entry landed
    // where.
    for (int i = 0; i < 32; i++) palette.push_back((uint8_t)(0x01 + i));
    put(0x9204, palette);
    std::vector<uint8_t> rows;
    // Each row record is a big-endian PPU address followed by 25 tiles, which makes 27 bytes per
    // row and six rows.
    for (int r = 0; r < 6; r++) {
        rows.push_back((uint8_t)(pw_grid_addr(r) >> 8));
        rows.push_back((uint8_t)pw_grid_addr(r));
        for (int i = 0; i < 25; i++) rows.push_back(pw_grid_tile(r, i));
    }
    put(0x9224, rows);
    put(0x92C6, {0x28, 0x48, 0x21, 0x21});
    // 78 cell codes stored row by row, 13 per row.
    std::vector<uint8_t> cells;
    for (int r = 0; r < 6; r++)
        for (int col = 0; col < 13; col++) cells.push_back(pw_cell(r, col));
    put(0x943C, cells);
    // What follows the table is code, not empty cells: a cursor row past
    // the bottom one would stop there.
    put(0x943C + 78, std::vector<uint8_t>(26, 0x00));
}

// Every fixture write goes into bank 12.
void PwCart::put(uint16_t addr, const std::vector<uint8_t>& bytes) { tk_cart_put_bytes(cart, 12, addr, bytes.data(), bytes.size()); }

void pw_start(const PwCart& c) { tk_screen_machine_start(c.cart, false); }

void pw_entry(const std::vector<uint8_t>& chars, int pos) {
    for (int i = 0; i < 32; i++) g_ram[MANTRA_ENTRY + i] = i < (int)chars.size() ? chars[i] : 0xFF;
    g_ram[MANTRA_COUNT] = (uint8_t)chars.size();
    g_ram[MANTRA_POS] = (uint8_t)pos;
    // A capacity of $20 matches the 32 slots filled above.
    g_ram[MANTRA_CAPACITY] = 0x20;
    g_ram[XFER_QUEUE_RD] = g_ram[XFER_QUEUE_WR] = 0;
    g_ram[SFX_NUMBER] = 0;
}

// ---- grid planning ----

void pw_grid_step(int dir, int& row, int& col) {
    // These mirror the bottom-row routines: entering row 5 halves columns below 8, and leaving it
    // doubles columns below 4.
    auto enter5 = [&] {
        if (col < 8) col >>= 1;
    };
    auto leave5 = [&] {
        if (col < 4) col <<= 1;
    };
    // The step repeats in the same direction until it lands on a cell whose code is not $FF.
    do {
        switch (dir) {
        case 0: col = col + 1 == 13 ? 0 : col + 1; break;
        case 1: col = col == 0 ? 12 : col - 1; break;
        case 2:
            row++;
            if (row == 5) enter5();
            // Moving down from row 5 leaves the wide columns and wraps to row 0.
            if (row == 6) {
                leave5();
                row = 0;
            }
            break;
        default:
            row--;
            if (row < 0) {
                // Moving up from row 0 lands on row 5, so the column is halved first.
                enter5();
                row = 5;
            } else if (row == 4) {
                leave5();
            }
            break;
        }
    } while (pw_cell(row, col) == 0xFF);
}

void Pad::hold(uint8_t buttons, int n) {
    for (int i = 0; i < n; i++) frames.push_back(buttons);
}

void Pad::press(uint8_t buttons) {
    frames.push_back(buttons);
    frames.push_back(0);
    // Only the first set direction bit, in the order right, left, down, up, moves the planned
    // cursor; A and B move nothing.
    for (int d = 0; d < 4; d++)
        if (buttons & (1 << d)) {
            pw_grid_step(d, row, col);
            break;
        }
}

void Pad::go_to_code(uint8_t code) {
    // Breadth-first over the 78 cursor positions.
    int prev_dir[6][13], prev_cell[6][13];
    bool seen[6][13] = {};
    std::deque<int> todo{row * 13 + col};
    seen[row][col] = true;
    int found = -1;
    while (!todo.empty()) {
        int at = todo.front();
        todo.pop_front();
        // The cell's code is checked when it is dequeued, so the first match is at the fewest
        // steps.
        if (pw_cell(at / 13, at % 13) == code) {
            found = at;
            break;
        }
        for (int d = 0; d < 4; d++) {
            int r = at / 13, c = at % 13;
            pw_grid_step(d, r, c);
            if (seen[r][c]) continue;
            seen[r][c] = true;
            prev_dir[r][c] = d;
            prev_cell[r][c] = at;
            todo.push_back(r * 13 + c);
        }
    }
    // A fatal assertion returns from go_to_code, so no presses are added when no cell holds the
    // code.
    ASSERT_GE(found, 0) << "no cell holds code " << (int)code;
    std::vector<int> dirs;
    // The walk runs back from the target to the start, inserting at the front so dirs runs from
    // start to target.
    for (int at = found; at != row * 13 + col; at = prev_cell[at / 13][at % 13]) dirs.insert(dirs.begin(), prev_dir[at / 13][at % 13]);
    // Each press moves row and col, so the cursor ends on the found cell.
    for (int d : dirs) press((uint8_t)(1 << d));
}

// ---- runs ----

namespace {
// Thrown from the trace to unwind the game code once the script runs out; wrapper catches it.
struct PwStop {};
std::vector<uint8_t> s_frames;
size_t s_next;
void (*s_fn)();
void (*s_on_frame)();
bool s_returned;
std::vector<uint8_t> s_sounds;
std::vector<MessageShown> s_messages;

void trace(const char* step) {
    if (!strcmp(step, "input")) {
        // While the display is off, the pad reads 0 and no script byte is used up.
        if (!g_ram[NMI_DISPLAY_ON]) {
            g_pads.buttons1 = 0;
            return;
        }
        if (s_next >= s_frames.size()) throw PwStop{};
        g_pads.buttons1 = s_frames[s_next++];
    } else if (!strcmp(step, "game_on_frame")) {
        uint8_t sfx = g_ram[SFX_NUMBER];
        // Only non-zero numbers below $80 count as sound requests.
        if (sfx && !(sfx & 0x80)) s_sounds.push_back(sfx);
        // The queue is read from its current read index, so only records not yet taken this frame
        // are seen.
        for (const Record& r : pw_queue(g_ram[XFER_QUEUE_RD]))
            if (r.addr == MESSAGE_LINE && !r.data.empty()) s_messages.push_back({g_ram[FRAME_COUNTER], r.data[0]});
        if (s_on_frame) s_on_frame();
    }
}

void wrapper() {
    try {
        s_fn();
        // Reached only when fn returns without the stop being thrown.
        s_returned = true;
    } catch (PwStop&) {
    }
}
}  // namespace

// Resets the script and both logs, then runs on the game stack; the trace and vblank depth are
// reset afterwards whichever way the run ended.
bool pw_run(void (*fn)(), const Pad& pad) {
    s_frames = pad.frames;
    s_next = 0;
    s_fn = fn;
    s_returned = false;
    s_sounds.clear();
    s_messages.clear();
    host_frame_set_trace(trace);
    runtime_run_on_game_stack(wrapper);
    host_frame_set_trace(nullptr);
    runtime_reset_vblank_depth();
    return s_returned;
}

const std::vector<uint8_t>& pw_sounds() { return s_sounds; }
const std::vector<MessageShown>& pw_messages() { return s_messages; }
void pw_on_frame(void (*fn)()) { s_on_frame = fn; }

std::vector<Record> pw_queue(uint8_t rd) {
    std::vector<Record> out;
    uint8_t wr = g_ram[XFER_QUEUE_WR];
    // Indices are bytes, so they wrap at 256; each record is a length h, the address high byte,
    // the address low byte, then h data bytes.
    while (rd != wr) {
        uint8_t h = g_ram[XFER_QUEUE + rd];
        if (h == 0 || h >= 0x80) break;  // a command, or a vertical record (the screen queues none)
        Record r;
        r.addr = (uint16_t)(g_ram[XFER_QUEUE + (uint8_t)(rd + 1)] << 8 | g_ram[XFER_QUEUE + (uint8_t)(rd + 2)]);
        for (int i = 0; i < h; i++) r.data.push_back(g_ram[XFER_QUEUE + (uint8_t)(rd + 3 + i)]);
        rd = (uint8_t)(rd + 3 + h);
        out.push_back(r);
    }
    return out;
}

uint8_t pw_ppu_peek(uint16_t addr) {
    // Reading $2002 resets the address latch, so the two $2006 writes set the high byte and then
    // the low byte.
    nes_read(0x2002);
    nes_write(0x2006, (uint8_t)(addr >> 8));
    nes_write(0x2006, (uint8_t)addr);
    // Below $3F00 the first $2007 read returns the stale buffer, so it is thrown away.
    if (addr < 0x3F00) nes_read(0x2007);  // palette reads are not buffered
    return nes_read(0x2007);
}

void PasswordTest::TearDown() {
    // Clears the trace and frame hook so a later test does not inherit them, and resets the mantra
    // layer and the stack globals.
    host_frame_set_trace(nullptr);
    pw_on_frame(nullptr);
    mantra_reset();
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    g_turbo = 0;
}
