// Runtime core costs: the common path of the cycle charge, translated
// instructions (charge + bus access + flags), RAM reads and writes through
// the bus, a loop back-edge, the frame wait's spin and the frame hash.
// Run the Release build: bench_core
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstring>
#include <vector>

#include "base/crc32.h"
#include "runtime/ppu/ppu.h"
#include "runtime/translate.h"

namespace {

// No cartridge and NMIs off: a vertical blank (once per ~15,000 charges of
// 2 cycles) runs no host frame.
void quiet_machine() {
    g_ppu.ctrl = 0;
    runtime_set_vblank_state(0, 0);
    memset(&g_cpu, 0, sizeof g_cpu);
    cpu_set_flag_z(0);
    g_cpu.s = 0xFD;
}

void BM_ChargeOnly(benchmark::State& state) {
    quiet_machine();
    for (auto _ : state) {
        maybe_trigger_vblank(2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChargeOnly);

// Eight translated instructions per iteration: loads, a store, arithmetic,
// a read-modify-write and register transfers.
void BM_TranslatedInstructions(benchmark::State& state) {
    quiet_machine();
    g_ram[0x10] = 3;
    for (auto _ : state) {
        lda_zp(0x10);
        clc();
        adc_imm(0x05);
        sta_abs(0x0300);
        tax();
        inc_zp(0x11);
        ldy_absx(0x0200);
        cmp_imm(0x40);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 8);
    state.counters["ns_per_instruction"] =
        benchmark::Counter((double)state.iterations() * 8, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TranslatedInstructions);

void BM_RamRead(benchmark::State& state) {
    uint16_t addr = 0;
    unsigned sum = 0;
    for (auto _ : state) {
        sum += nes_read(addr);
        addr = (uint16_t)((addr + 7) & 0x1FFF);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RamRead);

void BM_RamWrite(benchmark::State& state) {
    uint16_t addr = 0;
    uint8_t v = 0;
    for (auto _ : state) {
        nes_write(addr, v++);
        addr = (uint16_t)((addr + 7) & 0x1FFF);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RamWrite);

// A counted loop of three instructions (DEX / BNE back): the back-edge's
// charges, the watchdog's tick and the loop-spin check on every pass.
void BM_CountedLoop(benchmark::State& state) {
    quiet_machine();
    for (auto _ : state) {
        ldx_imm(0);
    L_loop:
        dex();
        BNE_BACK(L_loop);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_CountedLoop);

// The frame wait's spin (LDA zp / BEQ back) for one whole frame: from the
// start of a frame to its vertical blank, which sets the flag. Arg: the
// loop-spin shortcut off (0) or on (1).
void set_flag() { g_ram[0x10] = 1; }

void spin_one_frame() {
    g_ram[0x10] = 0;
L_wait:
    lda_zp(0x10);
    BEQ_BACK(L_wait);
}

void BM_FrameWaitSpin(benchmark::State& state) {
    quiet_machine();
    g_ppu.ctrl = 0x80;
    runtime_set_vblank_callback(set_flag);
    runtime_set_spin_shortcut((int)state.range(0));
    for (auto _ : state) {
        spin_one_frame();
        benchmark::ClobberMemory();
    }
    runtime_set_spin_shortcut(1);
    runtime_set_vblank_callback(nullptr);
    g_ppu.ctrl = 0;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWaitSpin)->Arg(0)->Arg(1);

// CRC-32 of one RGBA frame (256 x 240 x 4 bytes), through the program's
// routine and through zlib's directly.
std::vector<uint8_t> frame_bytes() {
    std::vector<uint8_t> v(256 * 240 * 4);
    uint32_t x = 0x12345678;
    for (uint8_t& b : v) {
        x = x * 1103515245u + 12345u;
        b = (uint8_t)(x >> 24);
    }
    return v;
}

void BM_Crc32Frame(benchmark::State& state) {
    std::vector<uint8_t> f = frame_bytes();
    uint32_t sink = 0;
    for (auto _ : state) {
        sink ^= crc32_compute(f.data(), f.size());
        benchmark::DoNotOptimize(sink);
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)f.size());
}
BENCHMARK(BM_Crc32Frame);

void BM_Crc32FrameZlib(benchmark::State& state) {
    std::vector<uint8_t> f = frame_bytes();
    uLong sink = 0;
    for (auto _ : state) {
        sink ^= crc32(0, f.data(), (uInt)f.size());
        benchmark::DoNotOptimize(sink);
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)f.size());
}
BENCHMARK(BM_Crc32FrameZlib);

}  // namespace

BENCHMARK_MAIN();
