/*
 * Parses an iNES image into heap copies of its PRG and CHR banks and hands them to the mapper.
 * cartridge_load reads the 16-byte header first, sizes one buffer from it and passes header plus
 * body to cartridge_load_image. That function checks the magic, the bank count and the length
 * before it frees any earlier images. The PRG image stays owned here for cartridge_prg_bank_rw and
 * cartridge_prg_bank_count, and cartridge_unload frees both images and detaches the mapper with a
 * null image.
 */
#include "runtime/cartridge.h"

#include "base/file_write.h"
#include "base/shown.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"

// Heap PRG image of s_prg_banks consecutive 16 KB banks; s_prg_banks is 0 whenever this pointer is
// null.
static uint8_t* s_prg_image;
static int s_prg_banks;
static uint8_t* s_chr_image;

static constexpr size_t INES_HEADER = 16;
static constexpr size_t INES_TRAINER = 512;
static constexpr size_t PRG_BANK = 16384;
static constexpr size_t CHR_BANK = 8192;

uint8_t* cartridge_prg_bank_rw(int bank) {
    // Bank 2 of a two-bank image is one past the end and yields null.
    if (!s_prg_image || bank < 0 || bank >= s_prg_banks) return nullptr;
    return s_prg_image + (size_t)bank * PRG_BANK;
}

int cartridge_prg_bank_count() { return s_prg_image ? s_prg_banks : 0; }

void cartridge_unload() {
    free(s_prg_image);
    free(s_chr_image);
    s_prg_image = nullptr;
    s_chr_image = nullptr;
    s_prg_banks = 0;
    mapper_init(nullptr, 0, 0, 0);
    g_chr_is_rom = 0;
}

static int ines_magic_ok(const uint8_t* h, size_t n) {
    return n >= INES_HEADER && h[0] == 'N' && h[1] == 'E' && h[2] == 'S' && h[3] == 0x1A;
}

// Bytes a well-formed image with this header occupies.
static size_t ines_needed_size(const uint8_t* h) {
    // Bit 2 of byte 6 adds a 512-byte trainer before PRG. For 2 PRG banks, 1 CHR bank and no
    // trainer: 16 + 2*16384 + 8192 = 40,976 bytes.
    size_t off = INES_HEADER + ((h[6] & 4) ? INES_TRAINER : 0);
    return off + (size_t)h[4] * PRG_BANK + (size_t)h[5] * CHR_BANK;
}

int cartridge_load_image(const uint8_t* data, size_t size) {
    if (!data || !ines_magic_ok(data, size)) {
        fprintf(stderr, "Not an iNES ROM\n");
        return 0;
    }
    int prg_banks = data[4];
    int chr_banks = data[5];
    // Byte 7's high nibble and byte 6's high nibble give the mapper number: byte 6 = $41 and byte
    // 7 = $00 give mapper 4, and bit 0 of byte 6 sets vertical.
    int mapper = (data[7] & 0xF0) | (data[6] >> 4);
    int vertical = data[6] & 1;
    printf("[Runner] ROM: %d PRG banks x 16KB, %d CHR banks x 8KB, Mapper %d\n", prg_banks, chr_banks, mapper);
    if (prg_banks == 0) {
        fprintf(stderr, "[Runner] The cartridge header declares no PRG banks\n");
        return 0;
    }
    size_t needed = ines_needed_size(data);
    if (size < needed) {
        fprintf(stderr, "[Runner] The cartridge file is too short: its header declares %zu bytes, the file has %zu\n",
                needed, size);
        return 0;
    }
    size_t off = INES_HEADER + ((data[6] & 4) ? INES_TRAINER : 0);

    // The earlier images are freed only after the new header and length pass, so a rejected file
    // leaves the loaded cartridge in place.
    free(s_prg_image);
    free(s_chr_image);
    s_chr_image = nullptr;
    s_prg_banks = 0;
    s_prg_image = static_cast<uint8_t*>(malloc((size_t)prg_banks * PRG_BANK));
    if (!s_prg_image) return 0;
    s_prg_banks = prg_banks;
    memcpy(s_prg_image, data + off, (size_t)prg_banks * PRG_BANK);
    off += (size_t)prg_banks * PRG_BANK;

    g_chr_is_rom = 0;
    if (chr_banks > 0) {
        size_t chr_size = (size_t)chr_banks * CHR_BANK;
        s_chr_image = static_cast<uint8_t*>(malloc(chr_size));
        if (s_chr_image) {
            memcpy(s_chr_image, data + off, chr_size);
            printf("[Runner] CHR ROM: loaded %zu bytes (%d banks)\n", chr_size, chr_banks);
            // Only the first CHR bank goes into pattern memory, and only when the CHR copy was
            // allocated; the marked range covers those 8,192 bytes.
            memcpy(g_chr_ram, s_chr_image, CHR_BANK);
            mem_mark_chr_range(0, CHR_BANK);
        }
        g_chr_is_rom = 1;
    }

    // The three vectors are the last six bytes of the last PRG bank, low byte first; at least one
    // bank exists, so end[-6] stays inside the image.
    const uint8_t* end = s_prg_image + (size_t)prg_banks * PRG_BANK;
    printf("[Runner] Vectors: NMI=$%04X RESET=$%04X IRQ=$%04X\n", end[-6] | (end[-5] << 8), end[-4] | (end[-3] << 8),
           end[-2] | (end[-1] << 8));

    mapper_init(s_prg_image, prg_banks, mapper, vertical);
    if (chr_banks > 0 && s_chr_image) mapper_init_chr(s_chr_image, chr_banks);
    return 1;
}

// The cartridge is opened only when it is a regular file, never waiting on
// a FIFO or a device; null with the reason printed.
static FILE* open_regular(const char* path) {
    std::string why;
    FILE* f = file_open_read(path, &why);
    if (!f) fprintf(stderr, "Cannot open %s: %s\n", shown_bytes(path).c_str(), why.c_str());
    return f;
}

int cartridge_load(const char* path) {
    if (!path) {
        fprintf(stderr, "Cannot open (null)\n");
        return 0;
    }
    FILE* f = open_regular(path);
    if (!f) return 0;
    uint8_t header[INES_HEADER];
    size_t n = fread(header, 1, sizeof header, f);
    if (ferror(f)) {
        int err = errno;
        fclose(f);
        fprintf(stderr, "Cannot read %s: %s\n", shown_bytes(path).c_str(), strerror(err));
        return 0;
    }
    // A short header or wrong magic goes through cartridge_load_image, so both entry points reject
    // it with the same message.
    if (!ines_magic_ok(header, n)) {
        fclose(f);
        return cartridge_load_image(header, n);
    }
    // Read no more than the header declares; a longer file keeps its tail.
    size_t needed = ines_needed_size(header);
    uint8_t* buf = static_cast<uint8_t*>(malloc(needed));
    if (!buf) {
        fclose(f);
        return 0;
    }
    memcpy(buf, header, INES_HEADER);
    size_t got = INES_HEADER + fread(buf + INES_HEADER, 1, needed - INES_HEADER, f);
    // errno is taken before fclose can overwrite it. A short read without an error leaves got
    // below needed, which cartridge_load_image reports as too short.
    int read_error = ferror(f) ? errno : 0;
    fclose(f);
    if (read_error) {
        free(buf);
        fprintf(stderr, "Cannot read %s: %s\n", shown_bytes(path).c_str(), strerror(read_error));
        return 0;
    }
    int ok = cartridge_load_image(buf, got);
    free(buf);
    return ok;
}
