// Runtime core costs: the common path of the cycle charge, translated
// instructions (charge + bus access + flags) and RAM reads and writes
// through the bus. Run the Release build: bench_core
#include <benchmark/benchmark.h>

#include <cstring>

#include "runtime/ppu/ppu.h"
#include "runtime/translate.h"

namespace {

// No cartridge and NMIs off: a vertical blank (once per ~15,000 charges of
// 2 cycles) runs no host frame.
void quiet_machine() {
    g_ppuctrl = 0;
    runtime_set_vblank_state(0, 0);
    memset(&g_cpu, 0, sizeof g_cpu);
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

}  // namespace

BENCHMARK_MAIN();
