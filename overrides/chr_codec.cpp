// Four-grey PNG <-> pattern tile codec, the tile cache and directory
// conversion. Decoding goes through stb_image, writing through the
// program's PNG writer (base/png.h).
#include "overrides/chr_codec.h"
#include "overrides/chr_override.h"
#include "base/png.h"
#include "overrides/chr_override_internal.h"
#include "overrides/override_files.h"

#include "base/file_write.h"
#include "base/shown.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <stb_image.h>
#include <zlib.h>

namespace {

uint32_t be32(const uint8_t* p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }

// What stb_image would take from the file, checked first, so that no file
// makes it allocate more than the file and its picture need (its reader
// grows its buffers to what a chunk declares, and inflates the image data
// to whatever size it comes to): the PNG signature, every chunk inside the
// file, and the image data inflating to no more than a picture of the
// header's size holds (given twice over, for interlacing). Null when the
// file may be decoded, else why not.
const char* png_unsafe(const uint8_t* p, size_t len, uint32_t w, uint32_t h) {
    static const uint8_t SIGNATURE[8] = {137, 'P', 'N', 'G', 13, 10, 26, 10};
    if (len < 8 || memcmp(p, SIGNATURE, 8) != 0) return "not a PNG file";
    // The largest picture of this size: 16 bits of four channels a pixel,
    // a filter byte a line.
    const uint64_t bound = 2 * ((uint64_t)w * 8 + 1) * h + 1024;
    // One inflate stream spans all IDAT chunks in file order. It is set up at the first IDAT, so a
    // CgBI chunk seen before it can still switch it to headerless deflate.
    z_stream zs{};
    bool started = false, ended = false, raw = false;
    const char* why = nullptr;
    // Inflated bytes are only counted, never kept, so one fixed buffer serves every call and is
    // overwritten on each inflate step.
    static uint8_t sink[16384];
    for (size_t pos = 8; !why;) {
        // Every chunk needs 12 bytes besides its data: length, type and CRC. Landing exactly on
        // the end without IEND is told apart from stopping partway through a chunk.
        if (len - pos < 12) {
            why = pos == len ? "the PNG file has no end chunk" : "a PNG chunk runs past the end of the file";
            break;
        }
        const uint32_t n = be32(p + pos);
        // Compared as n against the room left, not as pos + 12 + n against len, so a huge declared
        // length cannot wrap the sum.
        if (n > len - pos - 12) {
            why = "a PNG chunk runs past the end of the file";
            break;
        }
        const uint8_t* type = p + pos + 4;
        const uint8_t* data = p + pos + 8;
        pos += 12 + (size_t)n;
        if (memcmp(type, "CgBI", 4) == 0) raw = true;  // image data without its zlib header
        if (memcmp(type, "IEND", 4) == 0) break;
        if (memcmp(type, "IDAT", 4) != 0 || ended) continue;
        if (!started) {
            // Negative window bits make zlib expect raw deflate, with no two-byte header and no
            // checksum.
            if (inflateInit2(&zs, raw ? -15 : 15) != Z_OK) return "out of memory";
            started = true;
        }
        zs.next_in = const_cast<Bytef*>(data);
        zs.avail_in = n;
        while (zs.avail_in > 0 && !ended) {
            zs.next_out = sink;
            zs.avail_out = sizeof sink;
            const int rc = inflate(&zs, Z_NO_FLUSH);
            // total_out counts across all chunks. For a 128 x 64 picture the bound is 2 * (128 * 8
            // + 1) * 64 + 1024 = 132224 bytes, and inflating past it stops at once.
            if (zs.total_out > bound) {
                why = "its image data inflates to more than the picture holds";
                break;
            }
            if (rc == Z_STREAM_END) ended = true;
            else if (rc != Z_OK) {
                why = "its image data is damaged";
                break;
            }
        }
    }
    if (started) inflateEnd(&zs);
    return why;
}

// The four greys a 2-bit tile value becomes when tiles are written as PNG; quantise maps colours
// back to the nearest of the same levels.
const uint8_t s_pal[4][3] = {{0, 0, 0}, {0x55, 0x55, 0x55}, {0xAA, 0xAA, 0xAA}, {0xFF, 0xFF, 0xFF}};

// Averages the channels and picks the nearest of 0, 85, 170 and 255. Ties keep the lower index
// because each test is strict. So v = 42 stays 0 (42 against 43), v = 43 becomes 1, and v = 128
// becomes 2 (43 against 42).
int quantise(int r, int g, int b) {
    int v = (r + g + b) / 3;
    int best = 0, dist = v;
    int d1 = v > 85 ? v - 85 : 85 - v;
    if (d1 < dist) {
        best = 1;
        dist = d1;
    }
    int d2 = v > 170 ? v - 170 : 170 - v;
    if (d2 < dist) {
        best = 2;
        dist = d2;
    }
    if (255 - v < dist) best = 3;
    return best;
}

}  // namespace

// The stem ends at the last dot anywhere in the string, so tiles/a.png gives tiles/a.chr.bin. A
// truncated result is reported as -1 and never used.
int chr_cache_path(const char* png_path, char* out, size_t out_size) {
    const char* dot = strrchr(png_path, '.');
    size_t stem = dot ? (size_t)(dot - png_path) : strlen(png_path);
    int n = snprintf(out, out_size, "%.*s.chr.bin", (int)stem, png_path);
    return (n < 0 || (size_t)n >= out_size) ? -1 : 0;
}

int chr_decode_png(const char* path, uint8_t** out, int* out_len) {
    // The file is read once; its header's size is checked before anything is
    // decoded, so a small file declaring a huge image costs nothing.
    char* file = nullptr;
    long file_len = 0;
    std::string why;
    int rc = override_read_file(path, CHR_PNG_MAX_FILE_BYTES, &file, &file_len, &why);
    if (rc == -2) {
        fprintf(stderr, "[ChrCodec] PNG file too large (%ld bytes, at most %ld): %s\n", file_len,
                CHR_PNG_MAX_FILE_BYTES, shown_bytes(path).c_str());
        return -1;
    }
    if (rc != 0) {
        // When the reader gives no reason, or fails with a code other than -1, the reason is taken
        // from errno.
        if (rc != -1 || why.empty()) why = strerror(errno);
        fprintf(stderr, "[ChrCodec] Failed to load PNG: %s (%s)\n", shown_bytes(path).c_str(), why.c_str());
        return -1;
    }
    const stbi_uc* bytes = (const stbi_uc*)file;
    int w = 0, h = 0, comp = 0;
    // Only the header is read here, so the size checks below run before any pixel memory is
    // allocated.
    if (!stbi_info_from_memory(bytes, (int)file_len, &w, &h, &comp)) {
        fprintf(stderr, "[ChrCodec] Failed to load PNG: %s (%s)\n", shown_bytes(path).c_str(), stbi_failure_reason());
        free(file);
        return -1;
    }
    if (w <= 0 || h <= 0 || (w % 8) != 0 || (h % 8) != 0) {
        fprintf(stderr, "[ChrCodec] PNG dimensions %dx%d must be multiples of 8: %s\n", w, h,
                shown_bytes(path).c_str());
        free(file);
        return -1;
    }
    // CHR_PNG_MAX_PIXELS is 0x2000 * 4 = 32768. So 128 x 256 is accepted, and 256 x 256 is
    // refused.
    if ((long long)w * h > CHR_PNG_MAX_PIXELS) {
        fprintf(stderr, "[ChrCodec] PNG of %dx%d is larger than pattern memory (at most %d tiles): %s\n", w, h,
                CHR_PATTERN_BYTES / 16, shown_bytes(path).c_str());
        free(file);
        return -1;
    }
    // Runs only after the size checks, since its inflation bound comes from the header's width and
    // height.
    if (const char* why = png_unsafe(bytes, (size_t)file_len, (uint32_t)w, (uint32_t)h)) {
        fprintf(stderr, "[ChrCodec] Failed to load PNG: %s (%s)\n", shown_bytes(path).c_str(), why);
        free(file);
        return -1;
    }
    unsigned char* img = stbi_load_from_memory(bytes, (int)file_len, &w, &h, &comp, 3);
    free(file);
    if (!img) {
        fprintf(stderr, "[ChrCodec] Failed to load PNG: %s (%s)\n", shown_bytes(path).c_str(), stbi_failure_reason());
        return -1;
    }
    size_t pixels = (size_t)w * (size_t)h;
    uint8_t* idx = (uint8_t*)malloc(pixels);
    if (!idx) {
        fprintf(stderr, "[ChrCodec] Quantization failed: %s\n", shown_bytes(path).c_str());
        stbi_image_free(img);
        return -1;
    }
    for (size_t i = 0; i < pixels; i++) idx[i] = (uint8_t)quantise(img[i * 3], img[i * 3 + 1], img[i * 3 + 2]);
    stbi_image_free(img);

    // Two bits a pixel: an 8 x 8 tile of 64 pixels becomes 16 bytes. Because w and h are multiples
    // of 8, pixels is divisible by 4.
    size_t len = pixels / 4;
    uint8_t* chr = (uint8_t*)calloc(len, 1);
    if (!chr) {
        fprintf(stderr, "[ChrCodec] CHR encode failed: %s\n", shown_bytes(path).c_str());
        free(idx);
        return -1;
    }
    int tiles_x = w / 8, tiles_y = h / 8;
    for (int ty = 0; ty < tiles_y; ty++) {
        for (int tx = 0; tx < tiles_x; tx++) {
            // Tiles are stored left to right, then top to bottom, as in the image. Each tile's
            // first 8 bytes are the low bit plane and the next 8 the high one.
            uint8_t* tile = chr + ((size_t)ty * tiles_x + tx) * 16;
            for (int y = 0; y < 8; y++) {
                const uint8_t* row = idx + ((size_t)ty * 8 + y) * w + (size_t)tx * 8;
                uint8_t lo = 0, hi = 0;
                for (int x = 0; x < 8; x++) {
                    // The leftmost pixel goes into bit 7. A row starting with index 3 sets bit 7
                    // of both lo and hi; index 2 sets it only in hi.
                    lo |= (uint8_t)((row[x] & 1) << (7 - x));
                    hi |= (uint8_t)(((row[x] >> 1) & 1) << (7 - x));
                }
                tile[y] = lo;
                tile[8 + y] = hi;
            }
        }
    }
    free(idx);
    *out = chr;
    *out_len = (int)len;
    return 0;
}

int chr_load_cached_in(const char* path, const char* root, uint8_t** out, int* out_len) {
    char cache[512];
    if (chr_cache_path(path, cache, sizeof cache) != 0) {
        // A cache path that does not fit turns caching off for this call rather than failing the
        // load.
        cache[0] = 0;
    } else if (!override_path_within(cache, root)) {
        // A link there would have the cache read from, and written to, a
        // file elsewhere.
        fprintf(stderr, "[ChrCodec] Cache outside the directory %s, not used: %s\n", shown_bytes(root).c_str(),
                shown_bytes(cache).c_str());
        cache[0] = 0;
    }
    if (cache[0]) {
        int64_t png_m = 0, cache_m = 0;
        if (!override_file_mtime(path, &png_m)) png_m = 0;
        // A missing PNG time counts as 0. The cache is used only when its own time is known,
        // positive and not older than the PNG's.
        if (override_file_mtime(cache, &cache_m) && cache_m >= 1 && cache_m >= png_m) {
            char* buf = nullptr;
            long size = 0;
            // A cache larger than pattern memory is not one this codec wrote.
            if (override_read_file(cache, CHR_PATTERN_BYTES, &buf, &size) == 0) {
                // An empty cache, or one not made of whole tiles, is dropped and the PNG is
                // decoded again.
                if (size > 0 && size % 16 == 0) {
                    file_write_protect(cache, "a tile cache", FileKind::TilePack);
                    printf("[ChrCodec] Loaded cached: %s (%ld bytes)\n", shown_bytes(cache).c_str(), size);
                    *out = (uint8_t*)buf;
                    *out_len = (int)size;
                    return 0;
                }
                free(buf);
            }
        }
    }

    uint8_t* chr = nullptr;
    int len = 0;
    if (chr_decode_png(path, &chr, &len) != 0) return -1;
    std::string why;
    if (!cache[0]) {
        printf("[ChrCodec] Converted: %s (%d bytes) [not cached]\n", shown_bytes(path).c_str(), len);
    } else if (file_write_all(cache, chr, (size_t)len, &why, FileKind::TilePack)) {
        printf("[ChrCodec] Converted + cached: %s -> %s (%d bytes)\n", shown_bytes(path).c_str(),
               shown_bytes(cache).c_str(), len);
    } else {
        printf("[ChrCodec] Converted: %s (%d bytes) [cache write failed]\n", shown_bytes(path).c_str(), len);
        fprintf(stderr, "[ChrCodec] Cache not written: %s\n", why.c_str());
    }
    *out = chr;
    *out_len = len;
    return 0;
}

int chr_load_cached(const char* path, uint8_t** out, int* out_len) {
    std::string dir = path;
    size_t slash = dir.find_last_of('/');
    // The root is the PNG's directory: a.png gives ".", /a.png gives "/", and x/y/a.png gives x/y.
    dir = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
    return chr_load_cached_in(path, dir.c_str(), out, out_len);
}

namespace {

// The four-grey picture of whole tiles as PNG bytes; 0 or -1 (messages are
// the caller's).
int encode_png(std::string* out, const uint8_t* chr, int count) {
    // Fewer than 16 tiles go in one row. Otherwise the width is the largest divisor of the tile
    // count up to 16, so every row is full. For example, 8192 bytes are 512 tiles, 16 across, 128
    // x 256 pixels; 320 bytes are 20 tiles, 10 across, 80 x 16.
    int n = count / 16;
    int across = n;
    if (count >= 256) {
        across = 1;
        for (int d = 16; d >= 1; d--) {
            if (n % d == 0) {
                across = d;
                break;
            }
        }
    }
    int w = 8 * across, h = 8 * (n / across);
    uint8_t* rgb = (uint8_t*)malloc((size_t)w * 3 * (size_t)h);
    if (!rgb) return -1;
    for (int y = 0; y < h; y++) {
        uint8_t* row = rgb + (size_t)y * w * 3;
        for (int x = 0; x < w; x++) {
            // t is the tile holding pixel (x, y), in the same left-to-right, top-to-bottom order
            // the decoder uses.
            int t = (y / 8) * across + (x / 8);
            const uint8_t* tile = chr + (size_t)t * 16;
            int bit = 7 - (x % 8);
            int v = ((tile[y % 8] >> bit) & 1) | (((tile[8 + y % 8] >> bit) & 1) << 1);
            memcpy(row + (size_t)x * 3, s_pal[v], 3);
        }
    }
    int ok = png_encode_rgb(w, h, rgb, w * 3, out);
    free(rgb);
    return ok ? 0 : -1;
}

bool valid_count(int count) {
    if (count < 16 || count % 16 != 0) {
        fprintf(stderr, "[ChrCodec] Invalid CHR size %d for PNG write\n", count);
        return false;
    }
    return true;
}

}  // namespace

int chr_write_png(const char* path, const uint8_t* chr, int count) {
    std::string bytes, why;
    if (chr_png_bytes(chr, count, &bytes) != 0) return -1;
    if (!file_write_all(path, bytes.data(), bytes.size(), &why, FileKind::TilePack)) {
        fprintf(stderr, "[ChrCodec] Failed to write PNG: %s\n", why.c_str());
        return -1;
    }
    return 0;
}

int chr_png_bytes(const uint8_t* chr, int count, std::string* out) {
    if (!valid_count(count)) return -1;
    if (encode_png(out, chr, count) != 0) {
        fprintf(stderr, "[ChrCodec] Failed to encode a PNG of %d bytes of tiles\n", count);
        return -1;
    }
    return 0;
}

// Returns -2 when the directory may not be written, -1 when it cannot be opened, and otherwise how
// many PNGs were converted or loaded from cache. *failed counts the rest.
int chr_override_compile_dir(const char* directory, int* failed) {
    if (failed) *failed = 0;
    std::string why;
    if (!file_write_dir_allowed(directory, &why)) {
        fprintf(stderr, "[ChrOverride] Not compiled: %s\n", why.c_str());
        return -2;
    }
    DIR* d = opendir(directory);
    if (!d) {
        fprintf(stderr, "[ChrOverride] Cannot open %s\n", shown_bytes(directory).c_str());
        return -1;
    }
    int count = 0;
    while (struct dirent* e = readdir(d)) {
        const char* dot = strrchr(e->d_name, '.');
        // Only names whose last dot starts an exact lowercase .png suffix are compiled.
        if (!dot || strcmp(dot, ".png") != 0) continue;
        char path[1024];
        int n = snprintf(path, sizeof path, "%s/%s", directory, e->d_name);
        if (n < 0 || (size_t)n >= sizeof path) {
            fprintf(stderr, "[ChrOverride] Cannot compile %s/%s: the path is longer than %zu characters\n",
                    shown_bytes(directory).c_str(), shown_bytes(e->d_name).c_str(), sizeof path - 1);
            if (failed) *failed += 1;
            continue;
        }
        uint8_t* chr = nullptr;
        int len = 0;
        // Compiling means refreshing each PNG's cache inside this directory. The returned tiles
        // are not needed and are freed.
        if (chr_load_cached_in(path, directory, &chr, &len) == 0) {
            free(chr);
            count++;
        } else {
            fprintf(stderr, "[ChrOverride] Cannot compile %s: not a PNG of tiles that can be read\n",
                    shown_bytes(path).c_str());
            if (failed) *failed += 1;
        }
    }
    closedir(d);
    return count;
}
