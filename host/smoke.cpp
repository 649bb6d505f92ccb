#include "host/smoke.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "base/crc32.h"
#include "base/file_write.h"
#include "host/runner.h"
#include "runtime/dispatch.h"
#include "runtime/machine.h"
#include "runtime/timing.h"

uint32_t g_smoke_hashes[SMOKE_MAX_HASHES];
uint32_t g_smoke_hash_frames[SMOKE_MAX_HASHES];
int g_smoke_hash_count;

void smoke_reset() { g_smoke_hash_count = 0; }

int smoke_hash_frame(uint64_t frame) {
    uint64_t due = g_options.smoke_interval != 0 ? frame % (uint64_t)(int64_t)g_options.smoke_interval : frame;
    if (g_options.smoke_interval < 0) due = frame % (uint64_t)(-(int64_t)g_options.smoke_interval);
    if (due != 0 || g_smoke_hash_count >= SMOKE_MAX_HASHES) return 0;
    g_smoke_hashes[g_smoke_hash_count] = crc32_compute(g_framebuf, (size_t)g_render_width * 240 * 4);
    g_smoke_hash_frames[g_smoke_hash_count] = (uint32_t)frame;
    g_smoke_hash_count++;
    return 1;
}

static int s_report_failed;  // the last report could not be written where asked

int smoke_step() {
    uint64_t f = g_frame_count;
    smoke_hash_frame(f);
    g_frame_count = f + 1;
    if ((int32_t)(uint32_t)(f + 1) >= g_options.smoke_frames) {
        // The run is over: its report is the way out, which a quit signal
        // arriving now does not cut short.
        runner_exit_begins();
        s_report_failed = !smoke_write_results();
        return 1;
    }
    return 0;
}

int smoke_exit_code() { return s_report_failed ? 1 : 0; }

void smoke_frame_end() {
    if (smoke_step()) {
        fflush(stdout);
        exit(smoke_exit_code());
    }
}

static void appendf(std::string* out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
static void appendf(std::string* out, const char* fmt, ...) {
    char line[128];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    if (n > 0) out->append(line, (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
}

static std::string report_text() {
    std::string r;
    r += "{\n";
    appendf(&r, "  \"frames_run\": %llu,\n", (unsigned long long)g_frame_count);
    appendf(&r, "  \"dispatch_miss_count\": %u,\n", (unsigned)g_dispatch_diag.miss_count_any);
    appendf(&r, "  \"dispatch_miss_unique\": %d,\n", g_dispatch_diag.unique_count);
    r += "  \"dispatch_misses\": [";
    int n = g_dispatch_diag.unique_count;
    if (n > DISPATCH_MISS_UNIQUE) n = DISPATCH_MISS_UNIQUE;
    for (int i = 0; i < n; i++) appendf(&r, "%s\"$%04X\"", i ? ", " : "", (unsigned)g_dispatch_diag.unique_addrs[i]);
    r += "],\n";
    r += "  \"frame_hashes\": {\n";
    for (int i = 0; i < g_smoke_hash_count; i++)
        appendf(&r, "    \"%d\": \"%08x\"%s\n", (int)g_smoke_hash_frames[i], (unsigned)g_smoke_hashes[i],
                i + 1 < g_smoke_hash_count ? "," : "");
    r += "  }\n";
    r += "}\n";
    return r;
}

static int s_report_fd = -1;  // standard output as it was before the logs left it

void smoke_report_to_fd(int fd) { s_report_fd = fd; }

// The report onto standard output (or what it was): 1 when all of it went.
// Written past stdio, so that a write that a signal interrupts goes on
// (stdio would drop the rest); what the logs left in stdout's buffer goes
// first.
static bool show_report(const std::string& report) {
    int fd = s_report_fd;
    if (fd < 0) {
        fflush(stdout);
        fd = fileno(stdout);
    }
    const char* p = report.data();
    size_t left = report.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= (size_t)n;
    }
    return true;
}

static int write_report() {
    std::string report = report_text();
    if (g_options.smoke_output) {
        std::string why;
        if (file_write_all(g_options.smoke_output, report.data(), report.size(), &why)) return 1;
        // Nothing is left under the report's name; the report is not lost.
        fprintf(stderr, "[Smoke] Cannot write the report %s; it follows on standard output\n", why.c_str());
    }
    bool shown = show_report(report);
    if (!shown) fprintf(stderr, "[Smoke] Cannot write the report to standard output: %s\n", strerror(errno));
    return g_options.smoke_output || !shown ? 0 : 1;
}

int smoke_write_results() {
    // Said when the way out takes long.
    runner_exit_waits_for("the smoke report");
    const int ok = write_report();
    runner_exit_waits_for(nullptr);
    return ok;
}
