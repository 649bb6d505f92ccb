// CRC-32 of ISO-HDLC / Ethernet / zlib / PNG: reflected polynomial $EDB88320,
// initial value $FFFFFFFF, result complemented. The one CRC routine of the
// program (cartridge check, smoke-run frame hashes, graphics overrides, PNG
// chunks).
#pragma once

#include <cstddef>
#include <cstdint>

// CRC-32 of len bytes at data; 0 for len 0 (data is then not read).
uint32_t crc32_compute(const void* data, size_t len);

// Continues a CRC over more bytes: crc32_update(crc32_update(0, a, n), b, m)
// equals crc32_compute of a followed by b. Start with 0.
uint32_t crc32_update(uint32_t crc, const void* data, size_t len);
