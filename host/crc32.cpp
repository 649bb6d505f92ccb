/*
 * Computes the reflected CRC-32 with polynomial 0xEDB88320 from a 256-entry table built on first
 * use. crc32_update carries a running value between chunks, so feeding a buffer in pieces gives
 * the same result as crc32_compute over the whole.
 */
#include "host/crc32.h"

static uint32_t s_crc_table[256];
static int s_crc_table_built;

static void crc32_build_table() {
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n;
        for (int k = 0; k < 8; k++) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : (c >> 1);
        s_crc_table[n] = c;
    }
    s_crc_table_built = 1;
}

uint32_t crc32_update(uint32_t crc, const void* data, size_t len) {
    if (len == 0) return crc;
    if (!s_crc_table_built) crc32_build_table();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t c = ~crc;
    for (size_t i = 0; i < len; i++) c = s_crc_table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

uint32_t crc32_compute(const void* data, size_t len) { return crc32_update(0, data, len); }
