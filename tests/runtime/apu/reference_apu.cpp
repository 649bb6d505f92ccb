/*
 * A plain, sample-by-sample model of the sound unit that the equivalence tests run beside the
 * synthesiser. write decodes register stores into the channel structs. quarter_frame and
 * half_frame clock the envelopes, the linear counter, the length counters and the sweeps. generate
 * calls those clocks at four points in each block, then advances every channel's phase and mixes
 * the result. init must run first: it zeroes every channel, numbers the pulses and seeds the noise
 * register with 1.
 */
#include "reference_apu.h"

#include <cstring>

namespace {

const uint8_t LENGTH[32] = {10, 254, 20, 2,  40, 4,  80, 6,  160, 8,  60, 10, 14, 12, 26, 14,
                            12, 16,  24, 18, 48, 20, 96, 22, 192, 24, 72, 26, 16, 28, 32, 30};
const uint8_t DUTY[4][8] = {
    {0, 1, 0, 0, 0, 0, 0, 0},
    {0, 1, 1, 0, 0, 0, 0, 0},
    {0, 1, 1, 1, 1, 0, 0, 0},
    {1, 0, 0, 1, 1, 1, 1, 1},
};
const uint8_t TRI[32] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5,  4,  3,  2,  1,  0,
                         0,  1,  2,  3,  4,  5,  6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const uint16_t NOISE[16] = {4, 8, 16, 32, 64, 96, 128, 160, 202, 254, 380, 508, 762, 1016, 2034, 4068};

// A set start flag restarts the decay at 15 and loads the divider from the volume field. Otherwise
// the decay steps once each time the divider passes zero, so a volume of 2 gives one step every
// three calls. With halt set, a decay of 0 wraps back to 15 instead of staying at 0.
template <typename C>
void envelope(C& c) {
    if (c.env_start) {
        c.env_decay = 15;
        c.env_start = 0;
        c.env_divider = c.volume;
    } else if (c.env_divider > 0) {
        --c.env_divider;
    } else {
        c.env_divider = c.volume;
        if (c.env_decay > 0)
            --c.env_decay;
        else if (c.halt)
            c.env_decay = 15;
    }
}

// With timer 100 and shift 1, delta is 50. Negating gives 49 on pulse 1, which subtracts one more,
// and 50 on pulse 2.
void sweep(PulseChannel& p) {
    uint16_t delta = (uint16_t)(p.timer >> p.sweep_shift);
    uint16_t target =
        p.sweep_negate ? (uint16_t)(p.timer - delta - (p.channel == 1 ? 1 : 0)) : (uint16_t)(p.timer + delta);
    if (p.sweep_divider == 0) {
        // The target is applied only when the divider has reached 0. It is skipped when the target
        // does not fit 11 bits or the timer is below 8.
        if (p.sweep_enable && p.sweep_shift != 0 && target < 2048 && p.timer >= 8) p.timer = target;
        p.sweep_divider = p.sweep_period;
        p.sweep_reload = 0;
    } else if (p.sweep_reload) {
        p.sweep_divider = p.sweep_period;
        p.sweep_reload = 0;
    } else {
        --p.sweep_divider;
    }
}

int pulse_level(const PulseChannel& p) {
    if (p.timer < 8 || !(p.enabled & 1) || p.length == 0) return 0;
    // This mutes even while the sweep is disabled. Timer 1500 with shift 1 raises to 2250, which
    // is above 0x7FF, so the pulse is silent; negate never mutes here.
    if (p.timer + (p.sweep_negate ? 0 : (p.timer >> p.sweep_shift)) > 0x7FF) return 0;
    if (!DUTY[p.duty & 3][p.duty_pos]) return 0;
    return p.constant ? p.volume : p.env_decay;
}

}  // namespace

void ReferenceApu::init() {
    memset(pulse, 0, sizeof pulse);
    memset(&tri, 0, sizeof tri);
    memset(&noise, 0, sizeof noise);
    // The channel number decides whether sweep() subtracts the extra one.
    pulse[0].channel = 1;
    pulse[1].channel = 2;
    noise.shift = 1;
    dmc_level = 0;
    dmc_active = 0;
}

void ReferenceApu::write(uint16_t addr, uint8_t v) {
    if (addr >= 0x4000 && addr <= 0x4007) {
        PulseChannel& p = pulse[(addr - 0x4000) / 4];
        switch (addr & 3) {
        case 0:
            p.duty = v >> 6;
            p.halt = (v >> 5) & 1;
            p.constant = (v >> 4) & 1;
            p.volume = v & 0x0F;
            break;
        case 1:
            p.sweep_enable = (v >> 7) & 1;
            p.sweep_period = (v >> 4) & 7;
            p.sweep_negate = (v >> 3) & 1;
            p.sweep_shift = v & 7;
            p.sweep_reload = 1;
            break;
        case 2: p.timer = (uint16_t)((p.timer & 0x700) | v); break;
        default:
            p.timer = (uint16_t)((p.timer & 0xFF) | ((v & 7) << 8));
            // The length loads only while the channel is enabled; a store to a disabled channel
            // leaves it at 0.
            if (p.enabled & 1) p.length = LENGTH[v >> 3];
            p.env_start = 1;
            p.duty_pos = 0;
            break;
        }
        return;
    }
    switch (addr) {
    case 0x4008:
        tri.control = (v >> 7) & 1;
        tri.linear_reload = v & 0x7F;
        break;
    case 0x400A: tri.timer = (uint16_t)((tri.timer & 0x700) | v); break;
    case 0x400B:
        tri.timer = (uint16_t)((tri.timer & 0xFF) | ((v & 7) << 8));
        if (tri.enabled) tri.length = LENGTH[v >> 3];
        tri.linear_reload_flag = 1;
        break;
    case 0x400C:
        noise.halt = (v >> 5) & 1;
        noise.constant = (v >> 4) & 1;
        noise.volume = v & 0x0F;
        break;
    case 0x400E:
        noise.mode = (v >> 7) & 1;
        noise.period_index = v & 0x0F;
        break;
    case 0x400F:
        if (noise.enabled) noise.length = LENGTH[v >> 3];
        noise.env_start = 1;
        break;
    case 0x4010: dmc_active = (v >> 4) & 1; break;
    case 0x4011: dmc_level = v & 0x7F; break;
    case 0x4015:
        pulse[0].enabled = v & 1;
        pulse[1].enabled = (v >> 1) & 1;
        tri.enabled = (v >> 2) & 1;
        noise.enabled = (v >> 3) & 1;
        dmc_active = (v >> 4) & 1;
        // Clearing an enable bit also zeroes that length, so the status bit drops at once.
        if (!pulse[0].enabled) pulse[0].length = 0;
        if (!pulse[1].enabled) pulse[1].length = 0;
        if (!tri.enabled) tri.length = 0;
        if (!noise.enabled) noise.length = 0;
        break;
    case 0x4017:
        // Only bit 7 clocks immediately, and it clocks both the quarter-frame and the half-frame
        // steps.
        if (v & 0x80) {
            quarter_frame();
            half_frame();
        }
        break;
    default: break;
    }
}

void ReferenceApu::quarter_frame() {
    envelope(pulse[0]);
    envelope(pulse[1]);
    envelope(noise);
    if (tri.linear_reload_flag)
        tri.linear_counter = tri.linear_reload;
    else if (tri.linear_counter > 0)
        --tri.linear_counter;
    // While control is set the reload flag stays up, so the counter is reloaded on every quarter
    // frame.
    if (!(tri.control & 1)) tri.linear_reload_flag = 0;
}

void ReferenceApu::half_frame() {
    for (PulseChannel& p : pulse)
        if (!(p.halt & 1) && p.length > 0) --p.length;
    if (!(tri.control & 1) && tri.length > 0) --tri.length;
    if (!(noise.halt & 1) && noise.length > 0) --noise.length;
    sweep(pulse[0]);
    sweep(pulse[1]);
}

void ReferenceApu::generate(int16_t* buf, int n) {
    // For n = 10 the points are 0, 2, 5 and 7. Half frames fall on the second and fourth points, 2
    // and 7.
    const int points[4] = {0, n / 4, n / 2, 3 * n / 4};
    int next = 0;
    const float dmc = (float)dmc_level * 0.00335f;
    for (int i = 0; i < n; ++i) {
        if (next < 4 && i == points[next]) {
            quarter_frame();
            if (next == 1 || next == 3) half_frame();
            ++next;
        }
        for (PulseChannel& p : pulse) {
            p.phase += 40.584423f;
            // Eight duty positions at 2(timer+1) cycles each give a period of 16(timer+1) cycles.
            const float len = 2.0f * (float)(p.timer + 1);
            while (p.phase >= len) {
                p.phase -= len;
                p.duty_pos = (p.duty_pos + 1) & 7;
            }
        }
        tri.phase += 40.584423f;
        while (tri.phase >= (float)(tri.timer + 1)) {
            tri.phase -= (float)(tri.timer + 1);
            tri.step = (tri.step + 1) & 31;
        }
        noise.phase += 40.584423f;
        while (noise.phase >= (float)NOISE[noise.period_index & 15]) {
            noise.phase -= (float)NOISE[noise.period_index & 15];
            // Mode 1 takes its feedback from bit 6 and mode 0 from bit 1. Bit 0 leaving the
            // register mutes the channel while it is set.
            uint16_t fb = (uint16_t)((noise.shift ^ (noise.shift >> (noise.mode ? 6 : 1))) & 1);
            noise.shift = (uint16_t)((noise.shift >> 1) | (fb << 14));
        }
        const int p1 = pulse_level(pulse[0]);
        const int p2 = pulse_level(pulse[1]);
        const int t = (tri.enabled == 1 && tri.length > 0 && tri.linear_counter > 0) ? TRI[tri.step] : 0;
        const int nz = (noise.enabled != 1 || noise.length == 0 || (noise.shift & 1))
                           ? 0
                           : (noise.constant ? noise.volume : noise.env_decay);
        float m = (float)(p1 + p2) * 0.00752f + (float)t * 0.00851f + (float)nz * 0.00494f + dmc;
        float s = m * 65534.0f;
        // With every channel at its maximum, the mix is about 0.853, times 65534 about 55890, so
        // it clips to 32767.
        if (s > 32767.0f) s = 32767.0f;
        if (s < -32767.0f) s = -32767.0f;
        buf[i] = (int16_t)s;
    }
}
