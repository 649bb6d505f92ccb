// CRC-32 through zlib's crc32 (the same polynomial, initial value and final
// complement), in pieces of at most 1 GiB for its 32-bit length. Where the
// processor multiplies without carries (PCLMULQDQ), the bulk of a long input
// is folded 64 bytes a step instead (the smoke run hashes a 240 KB picture:
// about five times faster than zlib's tables), the same CRC to the bit; zlib
// takes the last bytes.
#include "base/crc32.h"

#include <zlib.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TK_CRC_FOLD 1
#endif

namespace {

uint32_t zlib_update(uint32_t crc, const uint8_t* p, size_t len) {
    uLong c = crc;
    while (len > 0) {
        const uInt n = len > (1u << 30) ? (1u << 30) : (uInt)len;
        c = crc32(c, p, n);
        p += n;
        len -= n;
    }
    return (uint32_t)c;
}

#ifdef TK_CRC_FOLD
// Folding the reflected polynomial $EDB88320: the remainders of x^n for the
// 512-bit and 128-bit strides, of the last 64 and 32 bits, and the Barrett
// constants (the polynomial and its quotient).
__attribute__((target("pclmul,sse4.1"))) inline __m128i fold16(__m128i x, __m128i k, __m128i next) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i load16(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The CRC register (no complements) after len bytes: len is 64 or more and a
// multiple of 16.
__attribute__((target("pclmul,sse4.1"))) uint32_t fold_register(uint32_t reg, const uint8_t* p, size_t len) {
    const __m128i k512 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
    const __m128i k128 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
    const __m128i k32 = _mm_set_epi64x(0, 0x163cd6124);
    const __m128i barrett = _mm_set_epi64x(0x1f7011641, 0x1db710641);
    const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
    __m128i x1 = _mm_xor_si128(load16(p), _mm_cvtsi32_si128((int)reg));
    __m128i x2 = load16(p + 16), x3 = load16(p + 32), x4 = load16(p + 48);
    p += 64;
    len -= 64;
    for (; len >= 64; p += 64, len -= 64) {
        x1 = fold16(x1, k512, load16(p));
        x2 = fold16(x2, k512, load16(p + 16));
        x3 = fold16(x3, k512, load16(p + 32));
        x4 = fold16(x4, k512, load16(p + 48));
    }
    x1 = fold16(x1, k128, x2);
    x1 = fold16(x1, k128, x3);
    x1 = fold16(x1, k128, x4);
    for (; len >= 16; p += 16, len -= 16) x1 = fold16(x1, k128, load16(p));
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(k128, x1, 0x01));
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k32, 0x00));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
    return (uint32_t)_mm_extract_epi32(_mm_xor_si128(x1, t), 1);
}

const bool s_can_fold = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
#endif

}  // namespace

uint32_t crc32_update(uint32_t crc, const void* data, size_t len) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
#ifdef TK_CRC_FOLD
    if (len >= 64 && s_can_fold) {
        const size_t bulk = len & ~size_t{15};
        crc = ~fold_register(~crc, p, bulk);
        p += bulk;
        len -= bulk;
    }
#endif
    return zlib_update(crc, p, len);
}

uint32_t crc32_compute(const void* data, size_t len) { return crc32_update(0, data, len); }
