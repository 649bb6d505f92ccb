// Shared fixture of the text, tile and status-bar tests: a synthetic 16-bank
// MMC1 cartridge with the kernel's queue command table, a fresh machine on
// it with the mapper set up (bank 14 mapped) and the vertical blank pushed
// away, NMI modes for the routines that wait for frames, and views of the
// transfer queue and of PPU memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kit/cartridge.h"
#include "game/ram.h"

// RAM of the queue.
constexpr uint16_t T_RING = XFER_QUEUE;
constexpr uint8_t T_RD = XFER_QUEUE_RD, T_WR = XFER_QUEUE_WR;

TkCart text_cart();
// Fresh machine on c; bank 14 mapped; NMIs off; status split off.
void text_start(const TkCart& c);
void text_map_bank(int bank);
uint8_t text_bank();  // current_prg_bank

// NMIs on through the display-off path: frame waits return, the queue is
// not flushed.
void text_nmi_counting();
// NMIs on through the full path: the queue is flushed into PPU memory.
void text_nmi_flushing();
void text_nmi_off();
// Runs frames until the queue is empty (NMIs must flush); a failure when it
// is not within 200 frames.
void text_drain();

// The queue bytes from index `from`, n of them (wrapping).
std::vector<uint8_t> text_queue(uint8_t from, int n);
// Records queued from now on, in queue order, each as its bytes (header,
// address, data): the queue is looked at before every NMI and at the end.
void text_capture_start();
std::vector<std::vector<uint8_t>> text_capture_end();

// Drops everything queued (rd = wr), so that producers never wait.
void text_queue_discard();

// PPU memory (pattern memory or nametables) read straight from the model.
// Nametable addresses are taken as nametable 0.
uint8_t text_ppu(uint16_t addr);
void text_ppu_fill(uint16_t addr, int n, uint8_t v);

class TextTest : public ::testing::Test {
protected:
    void TearDown() override;
};
