// Sound unit: the register model of $4000-$4017 and a synthesiser that turns
// the channel state into signed 16-bit mono samples at 44,100 Hz.
//
// Time is not counted in CPU cycles here: each apu_generate call runs the
// frame sequencer four times, spread evenly across its samples.
#pragma once

#include <cstdint>

constexpr int APU_SAMPLE_RATE = 44100;
constexpr int APU_SAMPLES_PER_FRAME = 735;

struct PulseChannel {
    uint8_t duty;
    uint8_t halt;
    uint8_t constant;
    uint8_t volume;
    uint8_t sweep_enable;
    uint8_t sweep_period;
    uint8_t sweep_negate;
    uint8_t sweep_shift;
    uint8_t sweep_reload;
    uint8_t sweep_divider;
    uint16_t timer;
    float phase;
    uint8_t duty_pos;
    uint8_t env_divider;
    uint8_t env_decay;
    uint8_t env_start;
    uint8_t length;
    uint8_t enabled;
    int channel;
};

struct TriangleChannel {
    uint8_t control;
    uint8_t linear_reload;
    uint8_t linear_counter;
    uint8_t linear_reload_flag;
    uint16_t timer;
    float phase;
    uint8_t step;
    uint8_t length;
    uint8_t enabled;
};

struct NoiseChannel {
    uint8_t halt;
    uint8_t constant;
    uint8_t volume;
    uint8_t mode;
    uint8_t period_index;
    float phase;
    uint16_t shift;
    uint8_t env_divider;
    uint8_t env_decay;
    uint8_t env_start;
    uint8_t length;
    uint8_t enabled;
};

// The whole sound unit's state. A channel that is not heard lets its timer
// stand and counts the samples it owes (owed: pulse 1, pulse 2, triangle,
// noise); its phase, duty position, step or feedback register is brought up
// to date only when something needs it.
struct ApuState {
    PulseChannel pulse1;
    PulseChannel pulse2;
    TriangleChannel triangle;
    NoiseChannel noise;
    uint8_t dmc_level;
    uint8_t dmc_active;
    uint64_t owed[4];
};

// Power-on sound unit: every byte of the record 0 but the pulse channels'
// numbers and the noise feedback register (1).
void apu_init();
// A register write for $4000-$401F except $4014 and $4016.
void apu_write(uint16_t addr, uint8_t value);
// The value of a $4015 read; changes nothing.
uint8_t apu_read_status();
// The two frame-sequencer clocks.
void quarter_frame();
void half_frame();
// Writes n signed 16-bit samples into buf.
void apu_generate(int16_t* buf, int n);

// Read-only views of the channel state, for tests and diagnostics. A channel
// that is not heard lets its timer stand and counts the samples it owes;
// each view first brings its channel's timer up to date.
const PulseChannel* apu_get_pulse(int which);  // 1 or 2
const TriangleChannel* apu_get_triangle();
const NoiseChannel* apu_get_noise();
uint8_t apu_get_dmc_level();
// The whole record, every channel brought up to date first (owed all 0).
const ApuState* apu_get_state();
