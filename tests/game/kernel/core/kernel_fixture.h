// Shared fixture of the kernel tests: a synthetic 16-bank MMC1 cartridge
// with the bank-15 tables the kernel reads (the queue's command table at
// $CFBC and the tile-mask table at $CD33), a fresh machine on it, vertical
// blanks placed at a chosen cycle, and a record of the dispatch misses that
// the not-yet-built neighbours (sound driver, scroll engine, game flow)
// report, which tells which sound entries ran in which bank.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kit/cartridge.h"

// The mask table the tests put at $CD33 (bank 15).
extern const uint8_t K_MASKS[8];

// Bank b's first page holds (b * 16 + i * 7) & $FF at $8000 + i.
uint8_t k_bank_byte(int bank, int i);

TkCart kernel_cart();

// A fresh machine on kernel_cart(), turbo on (no pacing, no audio), no
// host-frame trace.
void kernel_machine_start();

// Mapper in its working configuration with bank 14 mapped (func_CBBF) and
// the vertical blank pushed far away.
void kernel_bank_init();

// NMIs on: PPUCTRL and ppuctrl_shadow = $90.
void kernel_nmi_on();

// The next vertical blank comes due at the first instruction whose charge
// takes the cycles charged from now on beyond `cycles`.
void kernel_vblank_after(int cycles);
// No vertical blank for the next frame's worth of cycles.
void kernel_vblank_far();

// Cycles charged from now on (reads the runtime's counter).
struct KCycles {
    uint32_t start;
    KCycles();
    uint32_t elapsed() const;
};

struct KMiss {
    uint16_t addr;
    int bank;
};
// Misses reported since the mark, oldest first (at most the ring's 16).
uint64_t kernel_miss_mark();
std::vector<KMiss> kernel_misses_since(uint64_t mark);
// Misses of the sound driver's entries since the mark.
std::vector<KMiss> kernel_sound_misses_since(uint64_t mark);
// True while the sound driver's entries are still reported as misses (so
// that the misses show which entries ran and in which bank).
bool kernel_sound_driver_missing();

// Host-frame trace: after the frame has merged the input, the controller
// bytes are set to pad1 and pad2; host frames are counted.
void kernel_trace_install(uint8_t pad1, uint8_t pad2);
void kernel_trace_remove();
int kernel_host_frames();
// Called in every traced host frame before its NMI step, with the number of
// traced frames so far (1 for the first).
void kernel_set_frame_hook(void (*fn)(int frame));

// Raised from the host frame to leave code that never returns.
struct KStop {};
// The n-th host frame from now (1 for the next) stops the run before its
// NMI step, after calling `at_stop`, by raising KStop; kernel_stop_cleanup()
// puts the timing depth back.
void kernel_stop_at_frame(int n, void (*at_stop)());
void kernel_stop_cleanup();

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
