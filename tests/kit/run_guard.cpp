#include "kit/run_guard.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "kit/cartridge.h"
#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/recomp_stack.h"
#include "runtime/timing.h"
#include "runtime/wait_place.h"

namespace {

// The watchdog's own default period: the bound costs no clock reading more
// than the default clock does.

constexpr int GUARD_PERIOD = 4096;

uint64_t s_budget;  // cycles
uint64_t s_used;
uint32_t s_seen;  // the runtime's cycle count at the last reading

// Cycles since the last reading. A machine start or a test's pop of the
// count sets it back: what ran since then is the count itself.
void count_cycles() {
    const uint32_t now = runtime_cycle_budget_used();
    s_used += now >= s_seen ? now - s_seen : now;
    s_seen = now;
}

// "func_CA2E" -> " (entry $CA2E)", "func_800D_b5" -> " (entry $800D, bank 5)".
std::string entry_of(const char* name) {
    unsigned addr = 0;
    int bank = -1;
    if (!name || sscanf(name, "func_%4X_b%d", &addr, &bank) < 1) return "";
    char buf[48];
    if (bank >= 0) snprintf(buf, sizeof buf, " (entry $%04X, bank %d)", addr, bank);
    else snprintf(buf, sizeof buf, " (entry $%04X)", addr);
    return buf;
}

// The translated routines on the native stack, innermost first: the first
// is the one whose loop is running (the shadow stack keeps the routines
// that left by a jump as well). Test programs export their symbols.
std::string native_routines() {
    void* frames[64];
    const int n = backtrace(frames, 64);
    std::string r;
    int listed = 0;
    for (int i = 0; i < n && listed < 8; ++i) {
        Dl_info info;
        if (!dladdr(frames[i], &info) || !info.dli_sname) continue;
        int status = 0;
        char* plain = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        std::string name = status == 0 && plain ? plain : info.dli_sname;
        free(plain);
        const size_t at = name.find("func_");
        if (at == std::string::npos) continue;
        name = name.substr(at);
        const size_t paren = name.find('(');
        if (paren != std::string::npos) name.resize(paren);
        r += (listed == 0 ? "" : " <- ") + name + entry_of(name.c_str());
        listed++;
    }
    return r;
}

std::string report() {
    char head[256];
    snprintf(head, sizeof head,
             "Run guard: the game ran %.0f frames (%llu CPU cycles) in this test, its bound is %.0f: "
             "it is waiting for something that does not come.\n",
             (double)s_used / TK_FRAME_CYCLES, (unsigned long long)s_used, (double)s_budget / TK_FRAME_CYCLES);
    std::string r = head;
    const std::string native = native_routines();
    const char* last = g_last_recomp_func ? g_last_recomp_func : "(none)";
    if (!native.empty()) r += "Waiting in " + native + "\n";
    else r += std::string("Waiting in ") + last + entry_of(last) + " (the routine last entered)\n";
    r += "Shadow stack (innermost first):\n";
    for (int i = g_recomp_stack_top - 1; i >= 0; --i) {
        const char* name = g_recomp_stack[i] ? g_recomp_stack[i] : "(null)";
        r += "  [" + std::to_string(i) + "] " + name + entry_of(name) + "\n";
    }
    char regs[160];
    snprintf(regs, sizeof regs, "CPU: A=%02X X=%02X Y=%02X S=%02X bank=%d frame=%llu wait place=%d\n", g_cpu.a,
             g_cpu.x, g_cpu.y, g_cpu.s, g_current_bank, (unsigned long long)g_frame_count, g_wait_place);
    r += regs;
    return r;
}

clock_t guard_clock() {
    count_cycles();
    if (s_used > s_budget) {
        const std::string r = report();
        s_used = 0;  // what the test runs after this is bound as well
        fprintf(stderr, "\n%s", r.c_str());
        fflush(stderr);
        ADD_FAILURE() << r;
        throw TkRunGuardExpired(r);
    }
    return clock();
}

// Arms the bound at every test's start.
class RunGuardListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        tk_run_guard_arm();
        tk_game_bin_asked(true);
    }
    // TK_PROGRAM_TESTS=file: the name of each test that asked for the built
    // program is added to the file, so that ./test can run those tests again
    // against another build of it. TK_RUN_GUARD_MEASURE=file: each test's
    // frames are added to the file (what the default budget is measured
    // against).
    void OnTestEnd(const testing::TestInfo& t) override {
        const char* list = getenv("TK_PROGRAM_TESTS");
        if (list && *list && tk_game_bin_asked(true)) {
            if (FILE* f = fopen(list, "a")) {
                fprintf(f, "%s.%s\n", t.test_suite_name(), t.name());
                fclose(f);
            }
        }
        const char* path = getenv("TK_RUN_GUARD_MEASURE");
        if (!path || !*path) return;
        if (FILE* f = fopen(path, "a")) {
            fprintf(f, "%.1f %s.%s\n", tk_run_guard_frames_used(), t.test_suite_name(), t.name());
            fclose(f);
        }
    }
};

}  // namespace

void tk_run_guard_arm(uint32_t frames) {
    s_budget = (uint64_t)frames * TK_FRAME_CYCLES;
    s_used = 0;
    s_seen = runtime_cycle_budget_used();
    watchdog_set_clock(guard_clock, GUARD_PERIOD);
}

double tk_run_guard_frames_used() {
    count_cycles();
    return (double)s_used / TK_FRAME_CYCLES;
}

// The test programs' main: GoogleTest's, with the bound armed at every
// test's start.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new RunGuardListener);
    return RUN_ALL_TESTS();
}
