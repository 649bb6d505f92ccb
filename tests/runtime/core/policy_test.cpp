// Dispatch-miss and BRK policies: once-per-site reports, classification,
// records, the log file, the environment variables and the fatal policies.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/translate.h"
#include "tests/runtime/core/core_fixture.h"
#include "tests/runtime/core/routines/routines.h"

namespace {

// Each test starts a fresh machine and writes its miss log into a new temporary directory;
// g_exe_dir keeps a pointer into dir, so dir stays a member, and any reassignment of dir must be
// followed by resetting g_exe_dir, as the FIFO test does.
struct Policy : ::testing::Test {
    std::string dir;
    void SetUp() override {
        ASSERT_TRUE(core_start());
        dir = tk_temp_dir() + "/";
        g_exe_dir = dir.c_str();
    }
    void TearDown() override { g_exe_dir = "."; }
    std::string log_text() { return tk_read_text(dir + "dispatch_misses.log"); }
};

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    // The search restarts one past each hit, so overlapping matches count: "aa" in "aaa" gives 2.
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) n++;
    return n;
}

// Three BRKs cost 7 cycles each (21 in all). They run at two bank/address sites, so brk_count
// reaches 3 but each site prints once.
TEST_F(Policy, BrkReportsOncePerSiteAndLeavesTheRoutine) {
    g_current_bank = 14;
    testing::internal::CaptureStdout();
    tst::func_C0F0();
    tst::func_C0F0();
    g_current_bank = 12;
    tst::func_C0F0();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_dispatch_diag.brk_count, 3u);
    EXPECT_EQ(count_of(out, "[BRK] executed at $C0F0 bank=14 (frame 0)"), 1);
    EXPECT_EQ(count_of(out, "[BRK] executed at $C0F0 bank=12 (frame 0)"), 1);
    // Each ENTER pushes a name and BRK leaves without popping, so three calls leave three names.
    EXPECT_EQ(g_recomp_stack_top, 3);  // BRK leaves without a pop
    EXPECT_EQ(runtime_pop_cycle_budget_used(), 21u);
}

// Each address is classed from the bytes the bus shows there: an RTS opcode, only zeros, or
// anything else (the $8300 block has five zeros, then $12). RAM at $0300 is classed the same way.
TEST_F(Policy, MissClassesAndCallSite) {
    struct Case { uint16_t addr; const char* cls; } cases[] = {
        {0x8100, "RTS_STUB"}, {0x8200, "ZERO_FILLED"}, {0x8300, "CODE"}, {0x8400, "CODE"}, {0x0300, "ZERO_FILLED"},
    };
    g_current_bank = 14;
    g_cpu.s = 0xF0;
    // With S at $F0, the word above the stack pointer ($1F1 low, $1F2 high) is reported as
    // call_site $C645.
    g_ram[0x1F1] = 0x45;
    g_ram[0x1F2] = 0xC6;
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(call_by_address(c.addr), 0);
        std::string out = testing::internal::GetCapturedStdout();
        char want[160];
        snprintf(want, sizeof want, "[Dispatch] MISS: no func for $%04X bank=14 target=%s A=00 X=00 Y=00 call_site=$C645",
                 c.addr, c.cls);
        EXPECT_NE(out.find(want), std::string::npos) << out;
    }
    // Ring slot 0 holds the first miss, $8100; the byte after its RTS reads $FF.
    const DispatchMissEntry& e = g_dispatch_diag.ring[0];
    EXPECT_EQ(e.address, 0x8100);
    EXPECT_EQ(e.cls, 1);
    EXPECT_EQ(e.target_bytes[0], 0x60);
    EXPECT_EQ(e.target_bytes[1], 0xFF);
    EXPECT_EQ(e.call_site, 0xC645);
    EXPECT_EQ(e.stack_bytes[0], 0x45);
}

TEST_F(Policy, UniqueListLogFileAndRing) {
    g_current_bank = 14;
    testing::internal::CaptureStdout();
    // Thirteen distinct addresses, but the unique list and the log stop at 12, so $900C is printed
    // and counted but never logged.
    for (int i = 0; i < 13; ++i) call_by_address((uint16_t)(0x9000 + i));
    // The same address in another bank: printed again, not logged again.
    g_current_bank = 12;
    call_by_address(0x9000);
    call_by_address(0x9000);
    g_current_bank = 14;
    call_by_address(0x9000);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_dispatch_diag.unique_count, 12);
    // miss_count_any counts every call: 13 + 2 + 1 = 16.
    EXPECT_EQ(g_dispatch_diag.miss_count_any, 16u);
    EXPECT_EQ(count_of(out, "NEW miss logged"), 12);
    EXPECT_EQ(count_of(out, "no func for $9000 bank=12"), 1);
    EXPECT_EQ(count_of(out, "no func for $9000 bank=14"), 2);
    EXPECT_NE(out.find("no func for $900C"), std::string::npos);  // the 13th: printed
    std::string log = log_text();
    EXPECT_EQ(count_of(log, "extra_func"), 12);
    EXPECT_NE(log.find("extra_func 14 0x9000  # target=CODE A=00 X=00 Y=00 call_site=$"), std::string::npos);
    EXPECT_EQ(log.find("0x900C"), std::string::npos);

    // 17 misses: the ring keeps the last 16, its head at the oldest.
    call_by_address(0x9100);
    EXPECT_EQ(g_dispatch_diag.ring_count, 16);
    EXPECT_EQ(g_dispatch_diag.ring_head, 1);
    EXPECT_EQ(g_dispatch_diag.ring[0].address, 0x9100);
    EXPECT_EQ(g_dispatch_diag.ring[1].address, 0x9001);
}

TEST_F(Policy, CallerNames) {
    recomp_stack_push("func_C111");
    recomp_stack_pop();  // nothing held, last name recorded
    call_by_address(0x9200);
    EXPECT_STREQ(g_dispatch_diag.last_caller, "(none)");
    recomp_stack_push("func_C111");
    // With two names held, the caller is the top one and last_stack2 the one below it.
    recomp_stack_push("func_C222");
    call_by_address(0x9201);
    EXPECT_STREQ(g_dispatch_diag.last_caller, "func_C222");
    EXPECT_STREQ(g_dispatch_diag.last_stack2, "func_C111");
    // With nothing held, the caller falls back to g_last_recomp_func and the second name reads
    // "(none)".
    g_recomp_stack_top = 0;
    g_last_recomp_func = "func_C333";
    call_by_address(0x9202);
    EXPECT_STREQ(g_dispatch_diag.last_caller, "func_C333");
    EXPECT_STREQ(g_dispatch_diag.last_stack2, "(none)");
}

TEST_F(Policy, EnvironmentVariables) {
    struct Case { const char* miss; const char* brk; int miss_policy; int brk_policy; const char* warning; } cases[] = {
        {"fatal", "trap", 1, 2, nullptr},
        {"trap", "diag", 2, 0, nullptr},
        {"log-return", "fatal", 0, 1, nullptr},
        {"", "", 0, 0, nullptr},
        {"Fatal", nullptr, 0, 0, "TARNWICK_DISPATCH_MISS='Fatal' not recognized (expected log-return|fatal|trap); using log-return"},
        {nullptr, "FATAL", 0, 0, "TARNWICK_BRK='FATAL' not recognized (expected diag|fatal|trap); using diag"},
    };
    for (const Case& c : cases) {
        // Policies are cleared before each runtime_init, so a rejected value must show the default
        // 0 and not the previous case's result.
        g_dispatch_miss_policy = g_brk_policy = 0;
        if (c.miss) setenv("TARNWICK_DISPATCH_MISS", c.miss, 1); else unsetenv("TARNWICK_DISPATCH_MISS");
        // A null field unsets the variable. Values are matched case-sensitively, so "Fatal" and
        // "FATAL" fall back to the default with a warning, while an empty string falls back
        // silently.
        if (c.brk) setenv("TARNWICK_BRK", c.brk, 1); else unsetenv("TARNWICK_BRK");
        testing::internal::CaptureStderr();
        runtime_init();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_dispatch_miss_policy, c.miss_policy) << (c.miss ? c.miss : "-");
        EXPECT_EQ(g_brk_policy, c.brk_policy) << (c.brk ? c.brk : "-");
        if (c.warning) {
            EXPECT_NE(err.find(c.warning), std::string::npos) << err;
        } else {
            EXPECT_EQ(err.find("not recognized"), std::string::npos) << err;
        }
    }
    // The variables are removed and the policies reset so that later tests in the process start
    // from the defaults.
    unsetenv("TARNWICK_DISPATCH_MISS");
    unsetenv("TARNWICK_BRK");
    g_dispatch_miss_policy = g_brk_policy = 0;
}

TEST_F(Policy, TrapPolicyGoesOn) {
    // Policy 2 (trap) lets both the miss and the BRK return to the caller while still counting
    // them.
    g_dispatch_miss_policy = 2;
    g_brk_policy = 2;
    EXPECT_EQ(call_by_address(0x9300), 0);
    tst::func_C0F0();
    EXPECT_EQ(g_dispatch_diag.brk_count, 1u);
    EXPECT_EQ(g_dispatch_diag.dispatch_miss_count, 1u);
}

using PolicyDeathTest = Policy;

TEST_F(PolicyDeathTest, FatalPoliciesExitWithOne) {
    // Each EXPECT_EXIT block runs in a child process; the threadsafe style re-executes the test
    // binary to get there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            g_dispatch_miss_policy = 1;
            g_current_bank = 14;
            call_by_address(0x0300);
            exit(7);  // not reached
        },
        ::testing::ExitedWithCode(1),
        "\\[runtime\\] FATAL: dispatch miss at \\$0300 \\(bank=14, class=ZERO_FILLED, ctx=\\$0000, frame=0\\)\\. Policy=fatal\\.");
    EXPECT_EXIT(
        {
            g_brk_policy = 1;
            g_current_bank = 15;
            tst::func_C0F0();
            exit(7);
        },
        ::testing::ExitedWithCode(1), "\\[runtime\\] FATAL: BRK at \\$C0F0 \\(bank=15, frame=0\\)\\. Policy=fatal\\.");
    // Inline misses use the same policy step.
    EXPECT_EXIT(
        {
            g_dispatch_miss_policy = 1;
            nes_log_inline_miss(0xC0DE, 0x2A);
            exit(7);
        },
        ::testing::ExitedWithCode(1), "FATAL: inline_dispatch miss at \\$C0DE \\(bank=.*, class=INLINE, ctx=\\$002A");
}

// The miss log is appended only to a regular file or a new one: a FIFO (which
// would hold the game until read), a link or a directory there is named for
// each new miss and left as it is, and the game goes on.
TEST_F(Policy, MissLogIsNeverAFifoOrALink) {
    for (const char* kind : {"fifo", "link", "dir"}) {
        SCOPED_TRACE(kind);
        // Each kind gets its own directory, so the log path is free for mkfifo, symlink or mkdir.
        // The link points at a file that is never created.
        dir = tk_temp_dir() + "/";
        g_exe_dir = dir.c_str();
        const std::string log = dir + "dispatch_misses.log";
        const std::string other = dir + "elsewhere.txt";
        int made = !strcmp(kind, "fifo")   ? mkfifo(log.c_str(), 0600)
                   : !strcmp(kind, "link") ? symlink(other.c_str(), log.c_str())
                                           : mkdir(log.c_str(), 0700);
        ASSERT_EQ(made, 0);
        // The machine restarts after g_exe_dir is set, so the misses below see the prepared path.
        ASSERT_TRUE(core_start());
        g_current_bank = 14;
        // If opening the FIFO blocked, SIGALRM would end the process after 20 seconds instead of
        // hanging the run.
        alarm(20);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(call_by_address(0x8300), 0);
        EXPECT_EQ(call_by_address(0x8400), 0);
        std::string err = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        alarm(0);
        // $8300 and $8400 are two new misses, and each one tries the log again, so two refusals
        // are expected.
        EXPECT_EQ(count_of(err, "[Dispatch] Miss log not written: " + log + ": "), 2) << err;
        struct stat st;
        EXPECT_NE(stat(other.c_str(), &st), 0) << "nothing written through the link";
    }
}

}  // namespace
