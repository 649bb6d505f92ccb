// Shared set-up of the display, upload, palette and sound-request tests: a
// synthetic 16-bank MMC1 cartridge, a machine with the mapper in the game's
// working configuration, and frame helpers that run the real host frame
// (headless, turbo) with the game's NMI handler.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/cartridge.h"

// Bank that the tests' "caller" has mapped when it calls a routine.
constexpr int GFX_CALLER_BANK = 14;

// 16 PRG banks filled with $FF.
TkCart gfx_cart();

// The cartridge byte at (bank, CPU address $8000-$FFFF; the low 14 bits count).
uint8_t gfx_cart_byte(const TkCart& c, int bank, uint16_t addr);

// Fresh machine on c: MMC1 control $0E (vertical mirroring, 16 KB PRG at
// $8000), CHR banks 0, `bank` mapped and in current_prg_bank, S = $FF,
// turbo on (no pacing), host-frame counters reset. False when the image was
// refused.
bool gfx_boot(const TkCart& c, int bank = GFX_CALLER_BANK);

// Maps a bank by five serial writes (no game code) and stores it into
// current_prg_bank.
void gfx_map_bank(int bank);

// ppuctrl_shadow = PPUCTRL = ctrl (bit 7 turns NMIs on).
void gfx_set_ppuctrl(uint8_t ctrl);

// Charges cycles until one more host frame has run (NMIs must be on).
// False when none ran within two frames' worth of cycles.
bool gfx_run_frame();

// True when the game's NMI handler counts frames: one display-off frame is
// run and frame_counter must advance (the RAM it touches is restored).
bool gfx_nmi_counts_frames();

// Host frames run so far.
uint64_t gfx_frames();

// PPU memory as the PPU sees it: pattern memory, nametables with vertical
// mirroring, palette with its aliases.
uint8_t gfx_ppu_peek(uint16_t addr);
void gfx_ppu_poke(uint16_t addr, uint8_t value);

// The PPU data address ($2006/$2007).
uint16_t gfx_ppu_addr();

// Bytes of the 6502 stack page are not touched by the tests; the routines'
// pushes must be balanced: S after a call equals S before.
