// Shared fixture of the sound-driver tests: a synthetic 16-bank cartridge
// whose bank 5 holds the driver's tables (periods, base notes, length bits,
// drums, the mode-2 volumes, the stream-command table, the effect index and
// routine tables) and whatever songs and effect lists a test adds; a fresh
// machine on it with bank 5 mapped, NMIs off, all four channels enabled.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "kit/cartridge.h"

// Stream command bytes of the fixture's command table.
enum : uint8_t {
    C_NOP = 0xEE,
    C_DETUNE = 0xEF,
    C_VIB_MASK = 0xF0,
    C_ENV_MODE = 0xF1,
    C_ATTEN = 0xF2,
    C_MUSIC_TRANSPOSE = 0xF3,
    C_CHAN_TRANSPOSE = 0xF4,
    C_RETURN = 0xF5,
    C_CALL = 0xF6,
    C_RESTART = 0xF7,
    C_GOTO = 0xF8,
    C_REPEAT = 0xF9,
    C_DUTY = 0xFA,
    C_DURATION = 0xFB,
    C_LOOP_SKIP = 0xFC,
    C_LOOP_END = 0xFD,
    C_LOOP_START = 0xFE,
    C_END = 0xFF,
};

// Period words of semitones 0-11 ($8554-$856B).
extern const uint16_t S_PERIODS[12];
// Mode-2 volumes at $81DC, ended by 0.
extern const std::vector<uint8_t> S_VOLUMES;
// Drum 1's four bytes at $8583.
extern const uint8_t S_DRUM1[4];

// Effect k of the fixture (k = 1-27, the routines in the order the driver
// lists them) has effect number k and routine-table index 4k; numbers 0 and
// 28 play the bare return $8680. Effect 17 goes through its jump stubs.
constexpr uint8_t s_index(int effect) { return (uint8_t)(4 * effect); }

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Bytes into bank 5 of the cartridge (before start()).
    void put(uint16_t addr, std::initializer_list<uint8_t> bytes);
    void put(uint16_t addr, const std::vector<uint8_t>& bytes);
    // Song s: the four stream start addresses.
    void song(int s, uint16_t p0, uint16_t p1, uint16_t p2, uint16_t p3);
    // Routine-table words (address - 1) at index x: start and per frame.
    void routines(int x, uint16_t start, uint16_t per_frame);

    // Fresh machine on the cartridge, bank 5 mapped, $4015 = $0F.
    void start();

    // One NMI's sound work: the music tick, then the effect tick.
    void tick();
    void music_tick();
    void effect_tick();
    void ticks(int n);

    // Runs the driver's song start for song s and one frame of the
    // sequencer, so that every channel has read its first bytes.
    void play(int s);

    TkCart cart;
};

// RAM.
uint8_t ram(uint16_t a);
void set_ram(uint16_t a, uint8_t v);
uint16_t stream_ptr(int ch);

// APU registers as the channel state holds them.
uint8_t sq_vol(int pulse);  // 1 or 2: the $4000 / $4004 byte
uint8_t sq_sweep(int pulse);
uint16_t sq_timer(int pulse);
uint8_t sq_length(int pulse);
uint8_t tri_linear();
uint16_t tri_timer();
uint8_t noise_vol();
uint8_t noise_lo();
// Length-counter value that a write of v to a period-high register loads.
uint8_t length_of(uint8_t v);
