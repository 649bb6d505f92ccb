/*
 * Builds a bank-5 cartridge holding the tables and jump vectors the sound code reads, then drives
 * its per-frame entry points at $8009 (music) and $8003 (effects). SetUp fills the period,
 * base-note, length-bit, drum, volume, command-handler and effect-routine tables. start boots the
 * machine and maps bank 5. Tests then lay out streams with put and song and run frames with
 * music_tick, effect_tick or tick. The free helpers read RAM and pack APU channel state back into
 * the register bytes the game wrote.
 */
#include "sound_fixture.h"

#include "game/kernel/kernel.h"
#include "game/sound/sound.h"
#include "host/host_frame.h"
#include "runtime/apu/apu.h"
#include "runtime/nes.h"

const uint16_t S_PERIODS[12] = {0x06AE, 0x064E, 0x05F3, 0x059E, 0x054D, 0x0501,
                                0x04B9, 0x0475, 0x0435, 0x03F9, 0x03C0, 0x038A};
const std::vector<uint8_t> S_VOLUMES = {5, 9, 12, 8, 4, 2, 0};
const uint8_t S_DRUM1[4] = {0x1A, 0x00, 0x05, 0x08};

namespace {

// Handler address of each command byte $FF down to $EE.
const uint16_t COMMAND_HANDLERS[18] = {
    0x8408,  // $FF end
    0x841F,  // $FE loop start
    0x8458,  // $FD loop end
    0x843D,  // $FC loop skip
    0x8295,  // $FB duration
    0x8483,  // $FA duty
    0x848F,  // $F9 repeat point
    0x84A5,  // $F8 go to the repeat point
    0x84B7,  // $F7 restart
    0x84D0,  // $F6 call
    0x84F0,  // $F5 return
    0x8502,  // $F4 channel transpose
    0x850E,  // $F3 music transpose
    0x8517,  // $F2 attenuation
    0x8523,  // $F1 envelope mode
    0x852F,  // $F0 vibrato mask
    0x853B,  // $EF detune
    0x8480,  // $EE no operation
};

// Start and per-frame routine of effects 1-27.
struct Fx {
    uint16_t start, per_frame;
};
const Fx EFFECTS[27] = {
    {0x86D3, 0x86E0}, {0x8771, 0x877B}, {0x886D, 0x8877}, {0x88C5, 0x88D2}, {0x8A3D, 0x8A47},
    {0x8C9C, 0x8CB4}, {0x8D5F, 0x8D71}, {0x8DD8, 0x8DEB}, {0x869E, 0x86A8}, {0x8734, 0x8743},
    {0x8973, 0x8982}, {0x8A9D, 0x8AA7}, {0x8C69, 0x8C73}, {0x8D2C, 0x8D36}, {0x87B5, 0x87C2},
    {0x880A, 0x881F}, {0x8ECB, 0x8ECE}, {0x89A8, 0x89B2}, {0x8A05, 0x8A0F}, {0x8AD0, 0x8ADA},
    {0x8B08, 0x8B1F}, {0x8B65, 0x8B6F}, {0x8BB3, 0x8BC5}, {0x8C07, 0x8C1E}, {0x8E76, 0x8E88},
    {0x8A7E, 0x8621}, {0x8DB9, 0x8621},
};

}  // namespace

void SoundTest::put(uint16_t addr, std::initializer_list<uint8_t> bytes) { tk_cart_put(cart, 5, addr, bytes); }

void SoundTest::put(uint16_t addr, const std::vector<uint8_t>& bytes) {
    tk_cart_put_bytes(cart, 5, addr, bytes.data(), bytes.size());
}

void SoundTest::song(int s, uint16_t p0, uint16_t p1, uint16_t p2, uint16_t p3) {
    // Song 1's entry sits at $8EFB and song 2's at $8F03: four stream pointers, channel 0 first,
    // each low byte first.
    const uint16_t at = (uint16_t)(0x8EFB + 8 * (s - 1));
    put(at, {(uint8_t)p0, (uint8_t)(p0 >> 8), (uint8_t)p1, (uint8_t)(p1 >> 8), (uint8_t)p2, (uint8_t)(p2 >> 8),
             (uint8_t)p3, (uint8_t)(p3 >> 8)});
}

void SoundTest::routines(int x, uint16_t start, uint16_t per_frame) {
    // Both addresses are stored one less than the routine's entry, as the command table is. Each
    // slot is four bytes at $85AD plus the byte offset x.
    const uint16_t a = (uint16_t)(start - 1), b = (uint16_t)(per_frame - 1);
    put((uint16_t)(0x85AD + x), {(uint8_t)a, (uint8_t)(a >> 8), (uint8_t)b, (uint8_t)(b >> 8)});
}

void SoundTest::SetUp() {
    cart = tk_cart_new(16);
    // Two zero bytes come first, so semitone 0's period $06AE lands at $8554 as $AE, $06.
    std::vector<uint8_t> periods = {0, 0};
    for (uint16_t p : S_PERIODS) {
        periods.push_back((uint8_t)p);
        periods.push_back((uint8_t)(p >> 8));
    }
    put(0x8552, periods);
    put(0x856C, {0, 0, 0});                                // base notes
    put(0x856F, {0x40, 0xA8, 0x20, 0x58, 0x10, 0x38});     // length bits by threshold
    put(0x857F, {0, 0, 0, 0, S_DRUM1[0], S_DRUM1[1], S_DRUM1[2], S_DRUM1[3]});
    put(0x81DC, S_VOLUMES);
    std::vector<uint8_t> commands;
    for (uint16_t h : COMMAND_HANDLERS) {
        // Eighteen entries, two bytes each, for command bytes $FF down to $EE in that order.
        commands.push_back((uint8_t)(h - 1));
        commands.push_back((uint8_t)((h - 1) >> 8));
    }
    put(0x826A, commands);
    std::vector<uint8_t> index;
    // Index entries for effects 0 through 28. Effect 0 and effect 28 both get $8680 as start and
    // per-frame routine.
    for (int e = 0; e < 29; e++) index.push_back(s_index(e));
    put(0x8590, index);
    routines(0, 0x8680, 0x8680);
    for (int k = 1; k <= 27; k++) routines(s_index(k), EFFECTS[k - 1].start, EFFECTS[k - 1].per_frame);
    routines(s_index(28), 0x8680, 0x8680);
}

void SoundTest::start() {
    // A failed ASSERT here returns only from start, not from the calling test body.
    ASSERT_TRUE(tk_machine_start(cart));
    g_turbo = 1;
    host_frame_set_trace(nullptr);
    host_frame_set_nmi_runner(nullptr);
    func_CBBF();
    g_cpu.x = 5;
    // Called with X = 5, it must leave bank 5 mapped, the bank that every put writes to.
    func_CC1A();
    ASSERT_EQ(g_current_bank, 5);
    // Enables pulse 1, pulse 2, triangle and noise in the APU status register.
    nes_write(0x4015, 0x0F);
}

void SoundTest::music_tick() {
    runtime_set_vblank_state(0, 0);
    // The vblank state is cleared before each call, and the routine at $8009 must report a result
    // of 1.
    ASSERT_EQ(call_by_address(0x8009), 1);
}

void SoundTest::effect_tick() {
    runtime_set_vblank_state(0, 0);
    ASSERT_EQ(call_by_address(0x8003), 1);
}

void SoundTest::tick() {
    music_tick();
    effect_tick();
}

void SoundTest::ticks(int n) {
    for (int i = 0; i < n; i++) tick();
}

void SoundTest::play(int s) {
    // The first tick starts the song. The second is its first sequencer frame, which reads each
    // stream's first bytes.
    set_ram(0xFA, (uint8_t)s);
    music_tick();
    music_tick();
}

uint8_t ram(uint16_t a) { return g_ram[a]; }
void set_ram(uint16_t a, uint8_t v) { g_ram[a] = v; }
// Channel ch's pointer is at $F2 + 2·ch, low byte first; channel 3 reads $F8 and $F9.
uint16_t stream_ptr(int ch) { return (uint16_t)(g_ram[0xF2 + 2 * ch] | g_ram[0xF3 + 2 * ch] << 8); }

uint8_t sq_vol(int n) {
    const PulseChannel* p = apu_get_pulse(n);
    return (uint8_t)(p->duty << 6 | p->halt << 5 | p->constant << 4 | p->volume);
}
uint8_t sq_sweep(int n) {
    const PulseChannel* p = apu_get_pulse(n);
    return (uint8_t)(p->sweep_enable << 7 | p->sweep_period << 4 | p->sweep_negate << 3 | p->sweep_shift);
}
uint16_t sq_timer(int n) { return apu_get_pulse(n)->timer; }
uint8_t sq_length(int n) { return apu_get_pulse(n)->length; }
uint8_t tri_linear() { return (uint8_t)(apu_get_triangle()->control << 7 | apu_get_triangle()->linear_reload); }
uint16_t tri_timer() { return apu_get_triangle()->timer; }
uint8_t noise_vol() {
    const NoiseChannel* c = apu_get_noise();
    return (uint8_t)(c->halt << 5 | c->constant << 4 | c->volume);
}
uint8_t noise_lo() { return (uint8_t)(apu_get_noise()->mode << 7 | apu_get_noise()->period_index); }

// Indexes by the written byte's top five bits: $7B >> 3 = 15 gives 14, and $FB >> 3 = 31 gives 30.
uint8_t length_of(uint8_t v) {
    static const uint8_t table[32] = {10, 254, 20, 2,  40, 4,  80, 6,  160, 8,  60, 10, 14, 12, 26, 14,
                                      12, 16,  24, 18, 48, 20, 96, 22, 192, 24, 72, 26, 16, 28, 32, 30};
    return table[v >> 3];
}
