// Sound unit: register model, frame sequencer and sample synthesis.
#include "runtime/apu/apu.h"

#include <cmath>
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

ApuState s_apu;

// A channel that is not heard does not move its timer at all: the samples it
// owes are counted in s_apu.owed (pulse 1, pulse 2, triangle, noise) and its phase,
// duty position, step or feedback register is brought up to date only when
// something needs it: before it is heard again, before its step length, its
// noise mode or its duty position is written, before a sweep changes its
// period, and before its state is shown. Nothing else the channel's timer
// feeds is observable, and the step length stays the same over all the owed
// samples, so the timer's state after them is that of the same samples
// taken one by one (advance_phase).
enum { OWE_PULSE1, OWE_PULSE2, OWE_TRIANGLE, OWE_NOISE };

void settle(int which);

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
    case 2:
        settle(p.channel == 2 ? OWE_PULSE2 : OWE_PULSE1);
        p.timer = (uint16_t)((p.timer & 0x700) | v);
        break;
    default:
        settle(p.channel == 2 ? OWE_PULSE2 : OWE_PULSE1);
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
        if (p.sweep_enable && p.sweep_shift != 0 && target < 2048 && p.timer >= 8) {
            if (target != p.timer) settle(p.channel == 2 ? OWE_PULSE2 : OWE_PULSE1);
            p.timer = target;
        }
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
    s_apu = ApuState{};
    s_apu.pulse1.channel = 1;
    s_apu.pulse2.channel = 2;
    s_apu.noise.shift = 1;
}

void apu_write(uint16_t addr, uint8_t v) {
    if (addr >= 0x4000 && addr <= 0x4003) {
        write_pulse(s_apu.pulse1, addr - 0x4000, v);
        return;
    }
    if (addr >= 0x4004 && addr <= 0x4007) {
        write_pulse(s_apu.pulse2, addr - 0x4004, v);
        return;
    }
    switch (addr) {
    case 0x4008:
        s_apu.triangle.control = (v >> 7) & 1;
        s_apu.triangle.linear_reload = v & 0x7F;
        break;
    case 0x400A:
        settle(OWE_TRIANGLE);
        s_apu.triangle.timer = (uint16_t)((s_apu.triangle.timer & 0x700) | v);
        break;
    case 0x400B:
        settle(OWE_TRIANGLE);
        s_apu.triangle.timer = (uint16_t)((s_apu.triangle.timer & 0xFF) | ((v & 7) << 8));
        if (s_apu.triangle.enabled) s_apu.triangle.length = LENGTH_TABLE[v >> 3];
        s_apu.triangle.linear_reload_flag = 1;
        break;
    case 0x400C:
        s_apu.noise.halt = (v >> 5) & 1;
        s_apu.noise.constant = (v >> 4) & 1;
        s_apu.noise.volume = v & 0x0F;
        break;
    case 0x400E:
        settle(OWE_NOISE);
        s_apu.noise.mode = (v >> 7) & 1;
        s_apu.noise.period_index = v & 0x0F;
        break;
    case 0x400F:
        if (s_apu.noise.enabled) s_apu.noise.length = LENGTH_TABLE[v >> 3];
        s_apu.noise.env_start = 1;
        break;
    case 0x4010: s_apu.dmc_active = (v >> 4) & 1; break;
    case 0x4011: s_apu.dmc_level = v & 0x7F; break;
    case 0x4015:
        s_apu.pulse1.enabled = v & 1;
        s_apu.pulse2.enabled = (v >> 1) & 1;
        s_apu.triangle.enabled = (v >> 2) & 1;
        s_apu.noise.enabled = (v >> 3) & 1;
        s_apu.dmc_active = (v >> 4) & 1;
        if (!s_apu.pulse1.enabled) s_apu.pulse1.length = 0;
        if (!s_apu.pulse2.enabled) s_apu.pulse2.length = 0;
        if (!s_apu.triangle.enabled) s_apu.triangle.length = 0;
        if (!s_apu.noise.enabled) s_apu.noise.length = 0;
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
    if (s_apu.pulse1.length > 0) s |= 0x01;
    if (s_apu.pulse2.length > 0) s |= 0x02;
    if (s_apu.triangle.length > 0) s |= 0x04;
    if (s_apu.noise.length > 0) s |= 0x08;
    if (s_apu.dmc_active) s |= 0x10;
    return s;
}

void quarter_frame() {
    clock_envelope(s_apu.pulse1);
    clock_envelope(s_apu.pulse2);
    clock_envelope(s_apu.noise);
    if (s_apu.triangle.linear_reload_flag)
        s_apu.triangle.linear_counter = s_apu.triangle.linear_reload;
    else if (s_apu.triangle.linear_counter > 0)
        --s_apu.triangle.linear_counter;
    if (!(s_apu.triangle.control & 1)) s_apu.triangle.linear_reload_flag = 0;
}

void half_frame() {
    if (!(s_apu.pulse1.halt & 1) && s_apu.pulse1.length > 0) --s_apu.pulse1.length;
    if (!(s_apu.pulse2.halt & 1) && s_apu.pulse2.length > 0) --s_apu.pulse2.length;
    if (!(s_apu.triangle.control & 1) && s_apu.triangle.length > 0) --s_apu.triangle.length;
    if (!(s_apu.noise.halt & 1) && s_apu.noise.length > 0) --s_apu.noise.length;
    clock_sweep(s_apu.pulse1);
    clock_sweep(s_apu.pulse2);
}

namespace {

// ---- Timer stepping ----
//
// A channel's phase counts CPU cycles toward its next step in single
// precision: each sample adds kCyclesPerSample (rounded to single precision)
// and then takes the step length, a whole number of cycles, away as often as
// it fits. Every one of those subtractions is exact (phase and step length
// are multiples of the phase's last place and the difference is smaller
// than the phase), so taking k step lengths away at once leaves the same
// phase as k single subtractions; and once the phase is below the step
// length, the k of the next sample is K or K + 1, where K = floor(cycles per
// sample / step length), which one comparison tells apart.

struct StepTimer {
    float len;   // step length L
    float base;  // K x L
    float next;  // (K + 1) x L
    uint32_t k;  // K
};

StepTimer make_timer(float len) {
    StepTimer t;
    uint32_t k = (uint32_t)((double)kCyclesPerSample / (double)len);
    while ((double)(k + 1) * (double)len <= (double)kCyclesPerSample) ++k;
    while (k > 0 && (double)k * (double)len > (double)kCyclesPerSample) --k;
    t.len = len;
    t.k = k;
    t.base = (float)k * len;  // whole numbers below 2^24: exact
    t.next = (float)(k + 1) * len;
    return t;
}

// One sample from any phase, also one at or above the step length (the
// first sample after the length changed). Returns the steps taken.
inline uint32_t step_any(float& ph, float len) {
    float s = ph + kCyclesPerSample;
    uint32_t k = 0;
    if (s >= len) {
        // Doubles hold every value here exactly; the quotient is corrected
        // in case its rounding crossed a whole number.
        double q = std::floor((double)s / (double)len);
        double r = (double)s - q * (double)len;
        if (r < 0) {
            q -= 1;
            r += len;
        } else if (r >= len) {
            q += 1;
            r -= len;
        }
        k = (uint32_t)q;
        s = (float)r;
    }
    ph = s;
    return k;
}

// One sample from a phase below the step length.
inline uint32_t step_steady(float& ph, const StepTimer& t) {
    float s = ph + kCyclesPerSample;
    bool b = s >= t.next;
    ph = s - (b ? t.next : t.base);
    return t.k + (uint32_t)b;
}

// Below 64 cycles every single-precision phase is a whole number of
// 2^-18 cycles, and so is kCyclesPerSample.
constexpr double kPhaseUnit = 262144.0;
constexpr uint64_t kSampleUnits = (uint64_t)(kCyclesPerSample * 262144.0f);
static_assert((float)kSampleUnits == kCyclesPerSample * 262144.0f, "cycles per sample in phase units");

// Advances a phase over n >= 1 samples whose output nobody hears, and
// returns the number of steps taken: the same phase and count as n single
// samples. Step lengths up to 23 cycles take them in one go; a longer one
// takes them one by one (about a nanosecond each), which is what a channel
// heard again after a long silence pays then, once.
uint64_t advance_phase(float& ph, float len, uint64_t n) {
    uint64_t steps = step_any(ph, len);
    if (--n == 0) return steps;
    if (len <= 23.0f) {
        // Phase (below L) plus cycles per sample stays below 64: no sum is
        // ever rounded, and the phase after n samples is a plain remainder.
        double pu = (double)ph * kPhaseUnit;
        uint64_t p = (uint64_t)pu;
        if ((double)p == pu) {
            // In 128 bits: a channel may owe any number of samples.
            const unsigned __int128 lu = (unsigned __int128)((uint64_t)len << 18);
            const unsigned __int128 x = p + (unsigned __int128)n * kSampleUnits;
            steps += (uint64_t)(x / lu);
            ph = (float)((double)(uint64_t)(x % lu) / kPhaseUnit);
            return steps;
        }
    }
    const StepTimer t = make_timer(len);
    if (t.k == 0) {
        for (uint64_t j = 0; j < n; ++j) {
            float s = ph + kCyclesPerSample;
            if (s >= len) {
                s -= len;
                ++steps;
            }
            ph = s;
        }
    } else {
        for (uint64_t j = 0; j < n; ++j) steps += step_steady(ph, t);
    }
    return steps;
}

// ---- Noise feedback register ----

inline uint16_t noise_step(uint16_t s, int tap) {
    uint16_t fb = (uint16_t)((s ^ (s >> tap)) & 1);
    return (uint16_t)((s >> 1) | (fb << 14));
}

// k steps at once, for k <= 15 - tap: the k bits fed back are then all
// computed from bits the register holds already.
inline uint16_t noise_steps_short(uint16_t s, uint32_t k, int tap) {
    uint32_t fb = (uint32_t)(s ^ (s >> tap)) & ((1u << k) - 1);
    return (uint16_t)((s >> k) | (fb << (15 - k)));
}

// The register's step is linear over GF(2) on its 15 bits: for each mode,
// the images of the 15 unit vectors after 2^j steps. In the long mode all
// 32,767 non-zero values lie on one cycle; in the short mode on cycles of 31
// and 93 steps: so 32,767 or 93 steps bring any value back.
constexpr uint32_t kNoiseOrder[2] = {32767, 93};

struct NoiseJumps {
    uint16_t col[2][15][15];
    NoiseJumps() {
        for (int mode = 0; mode < 2; ++mode) {
            const int tap = mode ? 6 : 1;
            for (int b = 0; b < 15; ++b) col[mode][0][b] = noise_step((uint16_t)(1u << b), tap);
            for (int j = 1; j < 15; ++j)
                for (int b = 0; b < 15; ++b) col[mode][j][b] = apply(col[mode][j - 1], col[mode][j - 1][b]);
        }
    }
    static uint16_t apply(const uint16_t* c, uint32_t v) {
        uint32_t out = 0;
        for (int b = 0; b < 15; ++b) out ^= c[b] & (0u - ((v >> b) & 1u));
        return (uint16_t)out;
    }
};

// The register after `steps` steps in the given mode (0 long, 1 short).
uint16_t noise_advance(uint16_t s, uint64_t steps, int mode) {
    static const NoiseJumps jumps;
    uint32_t k = (uint32_t)(steps % kNoiseOrder[mode]);
    for (int j = 0; k != 0; ++j, k >>= 1)
        if (k & 1) s = NoiseJumps::apply(jumps.col[mode][j], s);
    return s;
}

// ---- Synthesis ----

// Everything that holds for a stretch of samples between two sequencer
// points, and the state that moves within it.
struct Stretch {
    float len1, len2, len_tri, len_noise;
    StepTimer t1, t2, t_tri, t_noise;
    int noise_tap;
    // The mix's terms, each the same product the mix formula forms: both
    // pulses by duty positions (pos1 x 8 + pos2), the triangle by step, the
    // noise by bit 0 of its register. A channel not heard has 0 throughout.
    float pulses[64];
    float tri[32];
    float noise[2];
    float dmc;

    float ph1, ph2, ph_tri, ph_noise;
    uint8_t pos1, pos2, step;
    uint16_t shift;
};

inline int16_t to_sample(float m) {
    float s = m * 65534.0f;
    if (s > 32767.0f) s = 32767.0f;
    if (s < -32767.0f) s = -32767.0f;
    return (int16_t)s;
}

// Steps the channels P1, P2, TR and NO through samples [i, end), sample by
// sample, and writes the samples. The other channels stand still here: they
// are not heard, and they owe these samples (s_apu.owed). Adding a term of 0
// leaves a sum as it was, so the mix is the formula's. Without SHORT every
// stepped channel's step length is longer than a sample.
template <bool P1, bool P2, bool TR, bool NO, bool SHORT>
void render(Stretch& st, int16_t* buf, int i, int end) {
    float ph1 = st.ph1, ph2 = st.ph2, ph_tri = st.ph_tri, ph_noise = st.ph_noise;
    uint32_t pos1 = st.pos1, pos2 = st.pos2, step = st.step;
    uint16_t shift = st.shift;
    const int tap = st.noise_tap;
    const bool noise_multi = SHORT && st.t_noise.k > 0;
    const uint32_t noise_limit = (uint32_t)(15 - tap);

    auto noise_steps = [&](uint32_t k) {
        if (!noise_multi) {
            // At most one step: taken without a branch.
            uint16_t next = noise_step(shift, tap);
            shift = k ? next : shift;
        } else {
            uint32_t k1 = k < noise_limit ? k : noise_limit;
            shift = noise_steps_short(shift, k1, tap);
            shift = noise_steps_short(shift, k - k1, tap);
        }
    };
    auto emit = [&](int j) {
        // A channel stepped here is heard; the others' terms are 0.
        float m = (P1 || P2) ? st.pulses[(pos1 << 3) | pos2] : 0.0f;
        if constexpr (TR) m += st.tri[step];
        if constexpr (NO) m += st.noise[shift & 1];
        m += st.dmc;
        buf[j] = to_sample(m);
    };

    // The first sample may start from a phase at or above a new step length.
    if constexpr (P1) pos1 = (pos1 + step_any(ph1, st.len1)) & 7;
    if constexpr (P2) pos2 = (pos2 + step_any(ph2, st.len2)) & 7;
    if constexpr (TR) step = (step + step_any(ph_tri, st.len_tri)) & 31;
    if constexpr (NO) shift = noise_advance(shift, step_any(ph_noise, st.len_noise), tap == 6 ? 1 : 0);
    emit(i);

    const StepTimer t1 = st.t1, t2 = st.t2, t_tri = st.t_tri, t_noise = st.t_noise;
    for (int j = i + 1; j < end; ++j) {
        if constexpr (P1) pos1 = (pos1 + step_steady(ph1, t1)) & 7;
        if constexpr (P2) pos2 = (pos2 + step_steady(ph2, t2)) & 7;
        if constexpr (TR) step = (step + step_steady(ph_tri, t_tri)) & 31;
        if constexpr (NO) noise_steps(step_steady(ph_noise, t_noise));
        emit(j);
    }

    st.ph1 = ph1;
    st.ph2 = ph2;
    st.ph_tri = ph_tri;
    st.ph_noise = ph_noise;
    st.pos1 = (uint8_t)pos1;
    st.pos2 = (uint8_t)pos2;
    st.step = (uint8_t)step;
    st.shift = shift;
}

using RenderFn = void (*)(Stretch&, int16_t*, int, int);

template <bool SHORT>
struct RenderTable {
    // Indexed by pulse 1 | pulse 2 << 1 | triangle << 2 | noise << 3.
    static constexpr RenderFn fn[16] = {
        render<false, false, false, false, SHORT>,
        render<true, false, false, false, SHORT>,
        render<false, true, false, false, SHORT>,
        render<true, true, false, false, SHORT>,
        render<false, false, true, false, SHORT>,
        render<true, false, true, false, SHORT>,
        render<false, true, true, false, SHORT>,
        render<true, true, true, false, SHORT>,
        render<false, false, false, true, SHORT>,
        render<true, false, false, true, SHORT>,
        render<false, true, false, true, SHORT>,
        render<true, true, false, true, SHORT>,
        render<false, false, true, true, SHORT>,
        render<true, false, true, true, SHORT>,
        render<false, true, true, true, SHORT>,
        render<true, true, true, true, SHORT>,
    };
};

void owe(int which, uint64_t n) { s_apu.owed[which] += n; }

void settle(int which) {
    const uint64_t n = s_apu.owed[which];
    if (n == 0) return;
    s_apu.owed[which] = 0;
    switch (which) {
    case OWE_PULSE1:
    case OWE_PULSE2: {
        PulseChannel& p = which == OWE_PULSE1 ? s_apu.pulse1 : s_apu.pulse2;
        p.duty_pos = (uint8_t)((p.duty_pos + advance_phase(p.phase, 2.0f * (float)(p.timer + 1), n)) & 7);
        break;
    }
    case OWE_TRIANGLE:
        s_apu.triangle.step = (uint8_t)((s_apu.triangle.step +
                                         advance_phase(s_apu.triangle.phase, (float)(s_apu.triangle.timer + 1), n)) &
                                        31);
        break;
    default:
        s_apu.noise.shift = noise_advance(
            s_apu.noise.shift, advance_phase(s_apu.noise.phase, (float)NOISE_PERIOD[s_apu.noise.period_index & 15], n),
            s_apu.noise.mode ? 1 : 0);
        break;
    }
}

}  // namespace

void apu_generate(int16_t* buf, int n) {
    if (!buf || n <= 0) return;
    const int points[4] = {0, n / 4, n / 2, 3 * n / 4};
    int next_point = 0;
    const float dmc = (float)s_apu.dmc_level * 0.00335f;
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
        const int count = end - i;

        Stretch st;
        st.len1 = 2.0f * (float)(s_apu.pulse1.timer + 1);
        st.len2 = 2.0f * (float)(s_apu.pulse2.timer + 1);
        st.len_tri = (float)(s_apu.triangle.timer + 1);
        st.len_noise = (float)NOISE_PERIOD[s_apu.noise.period_index & 15];
        const int base1 = pulse_base(s_apu.pulse1);
        const int base2 = pulse_base(s_apu.pulse2);
        const bool tri_on =
            s_apu.triangle.enabled == 1 && s_apu.triangle.length > 0 && s_apu.triangle.linear_counter > 0;
        const int noise_base = (s_apu.noise.enabled == 1 && s_apu.noise.length > 0)
                                   ? (s_apu.noise.constant ? s_apu.noise.volume : s_apu.noise.env_decay)
                                   : 0;
        st.noise_tap = s_apu.noise.mode ? 6 : 1;
        st.dmc = dmc;

        const bool on1 = base1 != 0, on2 = base2 != 0, on_noise = noise_base != 0;
        // A channel not heard over the stretch owes its samples (s_apu.owed); a
        // heard one first takes the samples it owed.
        const bool on[4] = {on1, on2, tri_on, on_noise};
        for (int c = 0; c < 4; ++c) {
            if (on[c])
                settle(c);
            else
                owe(c, (uint64_t)count);
        }
        if (!(on1 || on2 || tri_on || on_noise)) {
            const int16_t quiet = to_sample(dmc);
            for (int j = i; j < end; ++j) buf[j] = quiet;
            i = end;
            continue;
        }
        st.ph1 = s_apu.pulse1.phase;
        st.ph2 = s_apu.pulse2.phase;
        st.ph_tri = s_apu.triangle.phase;
        st.ph_noise = s_apu.noise.phase;
        st.pos1 = s_apu.pulse1.duty_pos;
        st.pos2 = s_apu.pulse2.duty_pos;
        st.step = s_apu.triangle.step;
        st.shift = s_apu.noise.shift;
        const int mask = (on1 ? 1 : 0) | (on2 ? 2 : 0) | (tri_on ? 4 : 0) | (on_noise ? 8 : 0);
        if (on1) st.t1 = make_timer(st.len1);
        if (on2) st.t2 = make_timer(st.len2);
        if (tri_on) st.t_tri = make_timer(st.len_tri);
        if (on_noise) st.t_noise = make_timer(st.len_noise);
        const bool short_steps =
            (on1 && st.t1.k > 0) || (on2 && st.t2.k > 0) || (tri_on && st.t_tri.k > 0) || (on_noise && st.t_noise.k > 0);

        const uint8_t* duty1 = DUTY_TABLE[s_apu.pulse1.duty & 3];
        const uint8_t* duty2 = DUTY_TABLE[s_apu.pulse2.duty & 3];
        for (int a = 0; a < 8; ++a)
            for (int b = 0; b < 8; ++b)
                st.pulses[a * 8 + b] = (float)((duty1[a] ? base1 : 0) + (duty2[b] ? base2 : 0)) * 0.00752f;
        for (int s = 0; s < 32; ++s) st.tri[s] = tri_on ? (float)TRI_TABLE[s] * 0.00851f : 0.0f;
        st.noise[0] = (float)noise_base * 0.00494f;
        st.noise[1] = 0.0f;
        (short_steps ? RenderTable<true>::fn : RenderTable<false>::fn)[mask](st, buf, i, end);

        s_apu.pulse1.phase = st.ph1;
        s_apu.pulse2.phase = st.ph2;
        s_apu.triangle.phase = st.ph_tri;
        s_apu.noise.phase = st.ph_noise;
        s_apu.pulse1.duty_pos = st.pos1;
        s_apu.pulse2.duty_pos = st.pos2;
        s_apu.triangle.step = st.step;
        s_apu.noise.shift = st.shift;
        i = end;
    }
}

const PulseChannel* apu_get_pulse(int which) {
    settle(which == 2 ? OWE_PULSE2 : OWE_PULSE1);
    return which == 2 ? &s_apu.pulse2 : &s_apu.pulse1;
}
const TriangleChannel* apu_get_triangle() {
    settle(OWE_TRIANGLE);
    return &s_apu.triangle;
}
const NoiseChannel* apu_get_noise() {
    settle(OWE_NOISE);
    return &s_apu.noise;
}
uint8_t apu_get_dmc_level() { return s_apu.dmc_level; }
const ApuState* apu_get_state() {
    for (int which = OWE_PULSE1; which <= OWE_NOISE; ++which) settle(which);
    return &s_apu;
}
