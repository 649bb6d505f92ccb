// Tile dump: every distinct upload into pattern memory (64 bytes or more) is
// written once to "tiles" as a PNG, with the raw bytes beside it when the
// upload is not tile-aligned, and the manifest there is rewritten each time.
#include "runtime/crc32.h"
#include "overrides/chr_codec.h"
#include "overrides/chr_override_internal.h"
#include "runtime/nes.h"

#include <sys/stat.h>

#include <cstdio>

namespace {

struct DumpedAsset {
    uint16_t ppu_addr;
    int32_t length;
    uint32_t crc;
    int32_t index;
    int32_t lead_bytes;
    int32_t trail_bytes;
};

constexpr int MAX_ASSETS = 2048;
const char* const DUMP_DIR = "tiles";

DumpedAsset s_known[MAX_ASSETS];
int s_known_count = 0;
int s_upload_count = 0;
int s_dump_enabled = 0;
int s_dump_dir_made = 0;

void write_manifest() {
    char path[256];
    snprintf(path, sizeof path, "%s/manifest.json", DUMP_DIR);
    FILE* f = fopen(path, "w");
    if (!f) return;
    fprintf(f, "{\n  \"overrides\": [\n");
    for (int i = 0; i < s_known_count; i++) {
        const DumpedAsset* a = &s_known[i];
        fprintf(f, "    {\n");
        fprintf(f, "      \"ppu_addr\": \"0x%04X\",\n", a->ppu_addr);
        fprintf(f, "      \"length\": %d,\n", a->length);
        fprintf(f, "      \"crc\": \"0x%08X\",\n", a->crc);
        fprintf(f, "      \"lead_bytes\": %d,\n", a->lead_bytes);
        fprintf(f, "      \"trail_bytes\": %d,\n", a->trail_bytes);
        fprintf(f, "      \"file\": \"asset_%04d_addr%04X.png\"\n", a->index, a->ppu_addr);
        fprintf(f, "    }%s\n", i + 1 < s_known_count ? "," : "");
    }
    fprintf(f, "  ]\n}\n");
    fclose(f);
}

}  // namespace

void record_asset(uint16_t addr, const uint8_t* bytes, int len) {
    s_upload_count++;
    if (len < 64) return;
    uint32_t crc = crc32_compute(bytes, (size_t)len);
    for (int i = 0; i < s_known_count; i++) {
        if (s_known[i].ppu_addr == addr && s_known[i].length == len && s_known[i].crc == crc) return;
    }
    if (!s_dump_enabled) return;
    if (!s_dump_dir_made) {
        mkdir(DUMP_DIR, 0755);
        s_dump_dir_made = 1;
    }
    if (s_known_count >= MAX_ASSETS) {
        if (s_known_count == MAX_ASSETS) printf("[ChrOverride] Warning: max assets (%d) reached\n", MAX_ASSETS);
        return;
    }
    int i = s_known_count++;
    DumpedAsset* a = &s_known[i];
    a->ppu_addr = addr;
    a->length = len;
    a->crc = crc;
    a->index = i;
    a->lead_bytes = (16 - (addr & 15)) & 15;
    a->trail_bytes = (len - a->lead_bytes) % 16;

    char path[256];
    if (a->lead_bytes != 0 || a->trail_bytes != 0) {
        snprintf(path, sizeof path, "%s/asset_%04d_addr%04X.bin", DUMP_DIR, i, addr);
        if (FILE* f = fopen(path, "wb")) {
            fwrite(bytes, 1, (size_t)len, f);
            fclose(f);
        }
    }
    snprintf(path, sizeof path, "%s/asset_%04d_addr%04X.png", DUMP_DIR, i, addr);
    int whole = (len - a->lead_bytes) / 16 * 16;
    chr_write_png(path, bytes + a->lead_bytes, whole);
    write_manifest();
    printf("[ChrOverride] Asset #%d: $%04X +%d bytes (CRC=0x%08X, frame=%llu)\n", i, addr, len, crc,
           (unsigned long long)g_frame_count);
}

void chr_override_get_dump_stats(int* known, int* uploads) {
    if (known) *known = s_known_count;
    if (uploads) *uploads = s_upload_count;
}

void tile_dump_set_enabled(int on) { s_dump_enabled = on ? 1 : 0; }

void tile_dump_reset_for_tests() {
    s_known_count = 0;
    s_upload_count = 0;
    s_dump_enabled = 0;
    s_dump_dir_made = 0;
}
