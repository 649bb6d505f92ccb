#include "host/smoke.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/crc32.h"
#include "host/runner.h"
#include "runtime/dispatch.h"
#include "runtime/machine.h"
#include "runtime/timing.h"

uint32_t s_smoke_hashes[SMOKE_MAX_HASHES];
uint32_t s_smoke_hash_frames[SMOKE_MAX_HASHES];
int s_smoke_hash_count;

void smoke_reset() { s_smoke_hash_count = 0; }

int smoke_hash_frame(uint64_t frame) {
    uint64_t due = s_smoke_interval != 0 ? frame % (uint64_t)(int64_t)s_smoke_interval : frame;
    if (s_smoke_interval < 0) due = frame % (uint64_t)(-(int64_t)s_smoke_interval);
    if (due != 0 || s_smoke_hash_count >= SMOKE_MAX_HASHES) return 0;
    s_smoke_hashes[s_smoke_hash_count] = crc32_compute(s_framebuf, (size_t)g_render_width * 240 * 4);
    s_smoke_hash_frames[s_smoke_hash_count] = (uint32_t)frame;
    s_smoke_hash_count++;
    return 1;
}

int smoke_step() {
    uint64_t f = g_frame_count;
    smoke_hash_frame(f);
    g_frame_count = f + 1;
    if ((int32_t)(uint32_t)(f + 1) >= s_smoke_frames) {
        smoke_write_results();
        return 1;
    }
    return 0;
}

void smoke_frame_end() {
    if (smoke_step()) {
        fflush(stdout);
        exit(0);
    }
}

void smoke_write_results() {
    FILE* out = nullptr;
    if (s_smoke_output) out = fopen(s_smoke_output, "w");
    FILE* f = out ? out : stdout;
    fprintf(f, "{\n");
    fprintf(f, "  \"frames_run\": %llu,\n", (unsigned long long)g_frame_count);
    fprintf(f, "  \"dispatch_miss_count\": %u,\n", (unsigned)g_miss_count_any);
    fprintf(f, "  \"dispatch_miss_unique\": %d,\n", g_miss_unique_count);
    fprintf(f, "  \"dispatch_misses\": [");
    int n = g_miss_unique_count;
    if (n > DISPATCH_MISS_UNIQUE) n = DISPATCH_MISS_UNIQUE;
    for (int i = 0; i < n; i++) fprintf(f, "%s\"$%04X\"", i ? ", " : "", (unsigned)g_miss_unique_addrs[i]);
    fprintf(f, "],\n");
    fprintf(f, "  \"frame_hashes\": {\n");
    for (int i = 0; i < s_smoke_hash_count; i++)
        fprintf(f, "    \"%d\": \"%08x\"%s\n", (int)s_smoke_hash_frames[i], (unsigned)s_smoke_hashes[i],
                i + 1 < s_smoke_hash_count ? "," : "");
    fprintf(f, "  }\n");
    fprintf(f, "}\n");
    if (out)
        fclose(out);
    else
        fflush(stdout);
}
