// Sound unit: register model, frame sequencer and sample synthesis.
#include "runtime/apu/apu.h"

#include <cstring>

namespace {

const uint8_t LENGTH_TABLE[32] = {10, 254, 20, 2,  40, 4,  80, 6,  160, 8,  60, 10, 14, 12, 26, 14,
                                  12, 16,  24, 18, 48, 20, 96, 22, 192, 24, 72, 26, 16, 28, 32, 30};
const uint8_t DUTY_TABLE[4][8] = {
    {0, 1, 0, 0, 0, 0, 0, 0},
    {0, 1, 1, 0, 0, 0, 0, 0},
    {0, 1, 1, 1, 1, 0, 0, 0},
    {1, 0, 0, 1, 1, 1, 1, 1},
};
const uint8_t TRI_TABLE[32] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5,  4,  3,  2,  1,  0,
                               0,  1,  2,  3,  4,  5,  6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const uint16_t NOISE_PERIOD[16] = {4, 8, 16, 32, 64, 96, 128, 160, 202, 254, 380, 508, 762, 1016, 2034, 4068};

// CPU cycles per output sample: 1,789,773 / 44,100.
constexpr float kCyclesPerSample = 40.584423f;

PulseChannel s_pulse1, s_pulse2;
TriangleChannel s_triangle;
NoiseChannel s_noise;
uint8_t s_dmc_level = 0;
uint8_t s_dmc_active = 0;

void write_pulse(PulseChannel& p, int reg, uint8_t v) {
    switch (reg) {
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
        if (p.enabled & 1) p.length = LENGTH_TABLE[v >> 3];
        p.env_start = 1;
        p.duty_pos = 0;
        break;
    }
}

template <typename C>
void clock_envelope(C& c) {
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

void clock_sweep(PulseChannel& p) {
    uint16_t delta = (uint16_t)(p.timer >> p.sweep_shift);
    uint16_t target =
        p.sweep_negate ? (uint16_t)(p.timer - delta - (p.channel == 1 ? 1 : 0)) : (uint16_t)(p.timer + delta);
    if (p.sweep_divider == 0) {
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

// Output level of a pulse for the current duty position, given its level
// with the duty bit set (0 when muted).
inline int pulse_base(const PulseChannel& p) {
    if (p.timer < 8 || !(p.enabled & 1) || p.length == 0) return 0;
    int target = p.timer + (p.sweep_negate ? 0 : (p.timer >> p.sweep_shift));
    if (target > 0x7FF) return 0;
    return p.constant ? p.volume : p.env_decay;
}

}  // namespace

void apu_init() {
    memset(&s_pulse1, 0, sizeof s_pulse1);
    memset(&s_pulse2, 0, sizeof s_pulse2);
    memset(&s_triangle, 0, sizeof s_triangle);
    memset(&s_noise, 0, sizeof s_noise);
    s_pulse1.channel = 1;
    s_pulse2.channel = 2;
    s_noise.shift = 1;
    s_dmc_level = 0;
    s_dmc_active = 0;
}

void apu_write(uint16_t addr, uint8_t v) {
    if (addr >= 0x4000 && addr <= 0x4003) {
        write_pulse(s_pulse1, addr - 0x4000, v);
        return;
    }
    if (addr >= 0x4004 && addr <= 0x4007) {
        write_pulse(s_pulse2, addr - 0x4004, v);
        return;
    }
    switch (addr) {
    case 0x4008:
        s_triangle.control = (v >> 7) & 1;
        s_triangle.linear_reload = v & 0x7F;
        break;
    case 0x400A: s_triangle.timer = (uint16_t)((s_triangle.timer & 0x700) | v); break;
    case 0x400B:
        s_triangle.timer = (uint16_t)((s_triangle.timer & 0xFF) | ((v & 7) << 8));
        if (s_triangle.enabled) s_triangle.length = LENGTH_TABLE[v >> 3];
        s_triangle.linear_reload_flag = 1;
        break;
    case 0x400C:
        s_noise.halt = (v >> 5) & 1;
        s_noise.constant = (v >> 4) & 1;
        s_noise.volume = v & 0x0F;
        break;
    case 0x400E:
        s_noise.mode = (v >> 7) & 1;
        s_noise.period_index = v & 0x0F;
        break;
    case 0x400F:
        if (s_noise.enabled) s_noise.length = LENGTH_TABLE[v >> 3];
        s_noise.env_start = 1;
        break;
    case 0x4010: s_dmc_active = (v >> 4) & 1; break;
    case 0x4011: s_dmc_level = v & 0x7F; break;
    case 0x4015:
        s_pulse1.enabled = v & 1;
        s_pulse2.enabled = (v >> 1) & 1;
        s_triangle.enabled = (v >> 2) & 1;
        s_noise.enabled = (v >> 3) & 1;
        s_dmc_active = (v >> 4) & 1;
        if (!s_pulse1.enabled) s_pulse1.length = 0;
        if (!s_pulse2.enabled) s_pulse2.length = 0;
        if (!s_triangle.enabled) s_triangle.length = 0;
        if (!s_noise.enabled) s_noise.length = 0;
        break;
    case 0x4017:
        if (v & 0x80) {
            quarter_frame();
            half_frame();
        }
        break;
    default: break;
    }
}

uint8_t apu_read_status() {
    uint8_t s = 0;
    if (s_pulse1.length > 0) s |= 0x01;
    if (s_pulse2.length > 0) s |= 0x02;
    if (s_triangle.length > 0) s |= 0x04;
    if (s_noise.length > 0) s |= 0x08;
    if (s_dmc_active) s |= 0x10;
    return s;
}

void quarter_frame() {
    clock_envelope(s_pulse1);
    clock_envelope(s_pulse2);
    clock_envelope(s_noise);
    if (s_triangle.linear_reload_flag)
        s_triangle.linear_counter = s_triangle.linear_reload;
    else if (s_triangle.linear_counter > 0)
        --s_triangle.linear_counter;
    if (!(s_triangle.control & 1)) s_triangle.linear_reload_flag = 0;
}

void half_frame() {
    if (!(s_pulse1.halt & 1) && s_pulse1.length > 0) --s_pulse1.length;
    if (!(s_pulse2.halt & 1) && s_pulse2.length > 0) --s_pulse2.length;
    if (!(s_triangle.control & 1) && s_triangle.length > 0) --s_triangle.length;
    if (!(s_noise.halt & 1) && s_noise.length > 0) --s_noise.length;
    clock_sweep(s_pulse1);
    clock_sweep(s_pulse2);
}

void apu_generate(int16_t* buf, int n) {
    if (!buf || n <= 0) return;
    const int points[4] = {0, n / 4, n / 2, 3 * n / 4};
    int next_point = 0;
    const float dmc = (float)s_dmc_level * 0.00335f;
    int i = 0;
    while (i < n) {
        // A sequencer point falls on this sample: clock the sequencer.
        if (next_point < 4 && i == points[next_point]) {
            quarter_frame();
            if (next_point == 1 || next_point == 3) half_frame();
            ++next_point;
        }
        // Until the next point nothing but the phases, the duty positions,
        // the triangle step and the noise register change, so the rest of
        // each channel's state is read once for the stretch.
        int end = (next_point < 4 && points[next_point] > i) ? points[next_point] : n;

        const float len1 = 2.0f * (float)(s_pulse1.timer + 1);
        const float len2 = 2.0f * (float)(s_pulse2.timer + 1);
        const float len_tri = (float)(s_triangle.timer + 1);
        const float len_noise = (float)NOISE_PERIOD[s_noise.period_index & 15];
        const int base1 = pulse_base(s_pulse1);
        const int base2 = pulse_base(s_pulse2);
        const uint8_t* duty1 = DUTY_TABLE[s_pulse1.duty & 3];
        const uint8_t* duty2 = DUTY_TABLE[s_pulse2.duty & 3];
        const bool tri_on = s_triangle.enabled == 1 && s_triangle.length > 0 && s_triangle.linear_counter > 0;
        const int noise_base =
            (s_noise.enabled == 1 && s_noise.length > 0) ? (s_noise.constant ? s_noise.volume : s_noise.env_decay) : 0;
        const int noise_tap = s_noise.mode ? 6 : 1;

        float ph1 = s_pulse1.phase, ph2 = s_pulse2.phase, ph_tri = s_triangle.phase, ph_noise = s_noise.phase;
        uint8_t pos1 = s_pulse1.duty_pos, pos2 = s_pulse2.duty_pos, step = s_triangle.step;
        uint16_t shift = s_noise.shift;

        for (; i < end; ++i) {
            // The first step of each channel is taken without a branch (it
            // is due at unpredictable samples); the loops after it only run
            // for periods shorter than a sample.
            ph1 += kCyclesPerSample;
            {
                bool b = ph1 >= len1;
                ph1 -= b ? len1 : 0.0f;
                pos1 = (uint8_t)((pos1 + b) & 7);
                while (ph1 >= len1) {
                    ph1 -= len1;
                    pos1 = (pos1 + 1) & 7;
                }
            }
            ph2 += kCyclesPerSample;
            {
                bool b = ph2 >= len2;
                ph2 -= b ? len2 : 0.0f;
                pos2 = (uint8_t)((pos2 + b) & 7);
                while (ph2 >= len2) {
                    ph2 -= len2;
                    pos2 = (pos2 + 1) & 7;
                }
            }
            ph_tri += kCyclesPerSample;
            {
                bool b = ph_tri >= len_tri;
                ph_tri -= b ? len_tri : 0.0f;
                step = (uint8_t)((step + b) & 31);
                while (ph_tri >= len_tri) {
                    ph_tri -= len_tri;
                    step = (step + 1) & 31;
                }
            }
            ph_noise += kCyclesPerSample;
            {
                bool b = ph_noise >= len_noise;
                ph_noise -= b ? len_noise : 0.0f;
                uint16_t fb = (uint16_t)((shift ^ (shift >> noise_tap)) & 1);
                uint16_t next = (uint16_t)((shift >> 1) | (fb << 14));
                shift = b ? next : shift;
                while (ph_noise >= len_noise) {
                    ph_noise -= len_noise;
                    fb = (uint16_t)((shift ^ (shift >> noise_tap)) & 1);
                    shift = (uint16_t)((shift >> 1) | (fb << 14));
                }
            }

            int p1 = duty1[pos1] ? base1 : 0;
            int p2 = duty2[pos2] ? base2 : 0;
            int tri = tri_on ? TRI_TABLE[step] : 0;
            int noi = (shift & 1) ? 0 : noise_base;

            float m = (float)(p1 + p2) * 0.00752f + (float)tri * 0.00851f + (float)noi * 0.00494f + dmc;
            float s = m * 65534.0f;
            if (s > 32767.0f) s = 32767.0f;
            if (s < -32767.0f) s = -32767.0f;
            buf[i] = (int16_t)s;
        }

        s_pulse1.phase = ph1;
        s_pulse2.phase = ph2;
        s_triangle.phase = ph_tri;
        s_noise.phase = ph_noise;
        s_pulse1.duty_pos = pos1;
        s_pulse2.duty_pos = pos2;
        s_triangle.step = step;
        s_noise.shift = shift;
    }
}

const PulseChannel* apu_get_pulse(int which) { return which == 2 ? &s_pulse2 : &s_pulse1; }
const TriangleChannel* apu_get_triangle() { return &s_triangle; }
const NoiseChannel* apu_get_noise() { return &s_noise; }
uint8_t apu_get_dmc_level() { return s_dmc_level; }
