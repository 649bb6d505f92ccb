// CRC-32 through zlib's crc32 (the same polynomial, initial value and final
// complement), in pieces of at most 1 GiB for its 32-bit length.
#include "base/crc32.h"

#include <zlib.h>

uint32_t crc32_update(uint32_t crc, const void* data, size_t len) {
    const Bytef* p = static_cast<const Bytef*>(data);
    uLong c = crc;
    while (len > 0) {
        const uInt n = len > (1u << 30) ? (1u << 30) : (uInt)len;
        c = crc32(c, p, n);
        p += n;
        len -= n;
    }
    return (uint32_t)c;
}

uint32_t crc32_compute(const void* data, size_t len) { return crc32_update(0, data, len); }
