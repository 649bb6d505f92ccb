// Graphics overrides: pattern-memory uploads are captured as the game writes
// them through $2006/$2007; a finished upload is matched against the manifest
// and the first matching replacement is copied over pattern memory.
#include "overrides/chr_override.h"

#include "base/crc32.h"
#include "overrides/chr_override_internal.h"
#include "overrides/override_files.h"
#include "base/file_write.h"
#include "base/settings_file.h"
#include "base/shown.h"
#include "runtime/hooks.h"
#include "runtime/nes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

ChrOverrideEntry g_overrides[CHR_OVERRIDE_MAX];
int g_override_count = 0;
char g_tiles_dir[512];

namespace {

int s_active = 0;
int s_capture_open = 0;
uint16_t s_capture_start = 0;
uint16_t s_capture_next = 0;
int s_capture_len = 0;
int s_xfer_increment = 1;
uint8_t s_xfer_buf[8192];

char s_manifest_path[512];
int64_t s_manifest_mtime = 0;
int s_reload_tick = 0;
int s_manifest_found = 0;

// PPUCTRL bit 2 sets the step between successive $2007 writes: 32 when it is set, 1 when it is
// clear.
int increment_from_ppuctrl() { return (g_ppu.ctrl & 0x04) ? 32 : 1; }

// Returns the first entry in manifest order whose low 16 bits of ppu_addr equal the start address,
// whose length equals len unless it is below 1, and whose crc equals crc unless it is 0. An entry
// without data is skipped. For example, an entry at $1000 with length 0 and crc 0 matches every
// upload that starts at $1000.
const ChrOverrideEntry* find_match(uint16_t addr, int len, uint32_t crc) {
    for (int i = 0; i < g_override_count; i++) {
        const ChrOverrideEntry* e = &g_overrides[i];
        if (!e->data) continue;
        if ((uint16_t)(e->ppu_addr & 0xFFFF) != addr) continue;
        if (e->length >= 1 && e->length != len) continue;
        if (e->crc != 0 && e->crc != crc) continue;
        return e;
    }
    return nullptr;
}

// The tile dump sees every finished upload, matched or not. A replacement is copied at the
// upload's start and cut at the end of the 8 KiB pattern memory. For example, a start of $1F00
// with 512 bytes of data gives n = 256. A start at or past $2000 leaves n at zero or below, so
// nothing is copied. Only the length is reset, and the capture stays open.
void flush_transfer() {
    if (s_capture_len == 0) return;
    record_asset(s_capture_start, s_xfer_buf, s_capture_len);
    uint32_t crc = crc32_compute(s_xfer_buf, (size_t)s_capture_len);
    if (const ChrOverrideEntry* e = find_match(s_capture_start, s_capture_len, crc)) {
        int n = e->data_len;
        if (s_capture_start + n > 0x2000) n = 0x2000 - s_capture_start;
        if (n > 0) {
            memcpy(g_chr_ram + s_capture_start, e->data, (size_t)n);
            mem_mark_chr_range((size_t)s_capture_start, (size_t)n);
        }
    }
    s_capture_len = 0;
}

// Starts a new run with its first byte already stored, taking the step from PPUCTRL as it is now.
void open_capture(uint16_t addr, uint8_t value) {
    s_capture_open = 1;
    s_capture_start = addr;
    s_xfer_increment = increment_from_ppuctrl();
    s_xfer_buf[0] = value;
    s_capture_len = 1;
}

// Reads the whole manifest into a zero-terminated heap buffer; null when it
// cannot be opened, is too large or cannot be allocated.
char* read_manifest_text() {
    char* text = nullptr;
    long size = 0;
    int rc = -1;
    // A manifest found by its name is opened under the settings-file rule, and a given one is read
    // directly. Only a successful read is passed to file_write_protect.
    if (!s_manifest_found) {
        rc = override_read_file(s_manifest_path, CHR_MANIFEST_MAX_BYTES, &text, &size);
    } else if (FILE* f = file_open_setting(s_manifest_path, "[ChrOverride] ", "no overrides loaded from it",
                                           CHR_MANIFEST_MAX_BYTES)) {
        rc = override_read_stream(f, CHR_MANIFEST_MAX_BYTES, &text, &size);
    }
    if (rc == -2)
        fprintf(stderr, "[ChrOverride] Manifest too large (%ld bytes): %s\n", size,
                shown_bytes(s_manifest_path).c_str());
    if (rc == 0) file_write_protect(s_manifest_path, "the tiles manifest", FileKind::TilePack);
    return rc == 0 ? text : nullptr;
}

}  // namespace

// Installs the hooks that feed pattern writes, $2006 addresses and whole CHR images into this
// code. Until it is called, nothing is captured.
void chr_override_init() {
    s_active = 1;
    runtime_set_pattern_capture(chr_override_on_chr_write, chr_override_on_ppuaddr);
    mapper_set_chr_callback(chr_rom_callback, nullptr);
    printf("[ChrOverride] Initialized\n");
}

int chr_override_active() { return s_active; }

void chr_override_manifest_found(int on) { s_manifest_found = on ? 1 : 0; }

void chr_override_set_dump(int on) {
    tile_dump_set_enabled(on);
    if (on) printf("[ChrOverride] Dump mode enabled — writing to %s/\n", "tiles");
}

// A pending run is flushed before the address changes. An address below $2000 opens an empty
// capture there. Any other address, such as a nametable or palette address, closes the capture.
void chr_override_on_ppuaddr(uint16_t addr) {
    if (s_capture_open && s_capture_len > 0) flush_transfer();
    if (addr < 0x2000) {
        s_capture_start = s_capture_next = addr;
        s_capture_len = 0;
        s_xfer_increment = increment_from_ppuctrl();
    }
    s_capture_open = addr < 0x2000;
}

// A write with no capture open starts one at its own address. A write away from the expected next
// address ends the current run and starts another. A contiguous write is appended until the buffer
// holds 8192 bytes, and later bytes are dropped.
void chr_override_on_chr_write(uint16_t addr, uint8_t value) {
    if (!s_capture_open) {
        open_capture(addr, value);
    } else if (addr != s_capture_next && s_capture_len > 0) {
        flush_transfer();
        open_capture(addr, value);
    } else if (s_capture_len < (int)sizeof s_xfer_buf) {
        s_xfer_buf[s_capture_len++] = value;
    }
    // The next expected address follows this write in every case. For example, a write at $0FF0
    // gives $0FF1 with step 1 or $1010 with step 32.
    s_capture_next = (uint16_t)(addr + s_xfer_increment);
}

// Closing the capture here means the next frame's first pattern write opens a fresh run.
void chr_override_frame_end() {
    if (s_capture_open && s_capture_len > 0) flush_transfer();
    s_capture_open = 0;
}

// A whole CHR image is matched as an upload at address 0 with its full length. The replacement is
// cut to 8 KiB, and a negative length is ignored.
void chr_rom_callback(uint8_t* data, int len, void* user) {
    (void)user;
    if (len < 0) return;
    record_asset(0, data, len);
    uint32_t crc = crc32_compute(data, (size_t)len);
    if (const ChrOverrideEntry* e = find_match(0, len, crc)) {
        int n = e->data_len > 0x2000 ? 0x2000 : e->data_len;
        memcpy(g_chr_ram, e->data, (size_t)n);
        mem_mark_chr_range(0, (size_t)n);
    }
}

int chr_override_load_manifest(const char* directory) {
    // The name is measured before anything is copied, so an over-long directory is refused rather
    // than cut to another name.
    if (strlen(directory) > CHR_TILES_DIR_MAX) {
        fprintf(stderr, "[ChrOverride] Tiles directory name of %zu characters (at most %zu) not used: %s...\n",
                strlen(directory), CHR_TILES_DIR_MAX, shown_bytes(std::string_view(directory).substr(0, 60)).c_str());
        return -1;
    }
    static_assert(CHR_TILES_DIR_MAX + sizeof "/manifest.json" <= sizeof s_manifest_path, "the manifest path fits");
    const size_t len = strlen(directory);
    // The copy includes the terminator, which the length check above leaves room for.
    memcpy(g_tiles_dir, directory, len + 1);
    memcpy(s_manifest_path, directory, len);
    memcpy(s_manifest_path + len, "/manifest.json", sizeof "/manifest.json");
    override_slashes(g_tiles_dir);
    override_slashes(s_manifest_path);
    int64_t m = 0;
    // A missing manifest is not an error: it returns 0 and leaves the table as it was.
    if (!override_file_mtime(s_manifest_path, &m)) {
        printf("[ChrOverride] No manifest at %s\n", shown_bytes(s_manifest_path).c_str());
        return 0;
    }
    // The time is stored before reading, so the reload check compares against this load.
    s_manifest_mtime = m;
    char* text = read_manifest_text();
    if (!text) return -1;
    int n = parse_manifest(text);
    free(text);
    if (n < 0) {
        fprintf(stderr, "[ChrOverride] %s is not a manifest (it must begin with '{'): no overrides loaded\n",
                shown_bytes(s_manifest_path).c_str());
        return -1;
    }
    printf("[ChrOverride] Loaded %d override(s) from %s\n", n, shown_bytes(s_manifest_path).c_str());
    return n;
}

void chr_override_reload_if_changed() {
    if (!s_manifest_path[0]) return;
    // The checks run only on every 60th call: the first 59 calls return, then the counter starts
    // again from 0.
    if (s_reload_tick++ < 59) return;
    s_reload_tick = 0;
    bool changed = false;
    int64_t m = 0;
    // When the manifest's own time cannot be read or is unchanged, the files of the entries are
    // compared instead. An entry whose file cannot be read does not count as a change.
    if (override_file_mtime(s_manifest_path, &m) && m != s_manifest_mtime) {
        changed = true;
    } else {
        for (int i = 0; i < g_override_count && !changed; i++) {
            const ChrOverrideEntry* e = &g_overrides[i];
            if (e->path[0] && override_file_mtime(e->path, &m) && m != e->mtime) changed = true;
        }
    }
    if (!changed) return;
    printf("[ChrOverride] Change detected, reloading...\n");
    // The stored time is updated before reading, so a manifest that fails to read is not retried
    // until it changes again.
    if (override_file_mtime(s_manifest_path, &m)) s_manifest_mtime = m;
    char* text = read_manifest_text();
    if (!text) return;
    int n = parse_manifest(text);
    free(text);
    if (n < 0)
        fprintf(stderr, "[ChrOverride] %s is not a manifest (it must begin with '{'): no overrides loaded\n",
                shown_bytes(s_manifest_path).c_str());
    else
        printf("[ChrOverride] Reloaded %d override(s)\n", n);
}

void chr_override_reset_for_tests() {
    // Parsing an empty object through the manifest reader resets the override table.
    parse_manifest("{}");
    s_active = 0;
    runtime_set_pattern_capture(nullptr, nullptr);
    s_capture_open = 0;
    s_capture_len = 0;
    s_capture_start = s_capture_next = 0;
    s_xfer_increment = 1;
    s_manifest_path[0] = 0;
    g_tiles_dir[0] = 0;
    s_manifest_mtime = 0;
    s_reload_tick = 0;
    s_manifest_found = 0;
    tile_dump_reset_for_tests();
}
