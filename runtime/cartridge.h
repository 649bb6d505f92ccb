// The cartridge: an iNES image parsed into its PRG and CHR images, which the
// mapper maps and the text overrides patch. The loader keeps the runner's
// messages, since the runner was its first home.
#pragma once

#include <cstddef>
#include <cstdint>

// Loads an iNES image from a file: 1 on success; 0 after printing the reason
// to standard error (cannot open or read, with the system's reason; not a
// regular file, so that a FIFO or a device never blocks the start; not iNES;
// no PRG bank; shorter than its header declares; allocation). Prints the
// header, CHR and vector lines, fills pattern memory from the first CHR bank,
// sets g_chr_is_rom, and calls mapper_init (and mapper_init_chr). A longer
// file keeps its tail.
int cartridge_load(const char* path);
// The same from bytes in memory (the bytes are copied).
int cartridge_load_image(const uint8_t* data, size_t size);

// Writable pointer to the 16,384 bytes of PRG bank `bank` of the loaded
// image; null for a negative bank, one past the last, or no image.
uint8_t* cartridge_prg_bank_rw(int bank);
// Number of 16 KB PRG banks loaded (0 without an image).
int cartridge_prg_bank_count();

// Frees both images, detaches the mapper from them and clears g_chr_is_rom.
void cartridge_unload();
