// Watched-value change log.
#include <gtest/gtest.h>

#include <string>

#include "host/change_log.h"

namespace {

// Clears the log's memory of every name first, so each test starts with nothing seen, then returns
// all that body printed to standard output.
std::string logged(void (*body)()) {
    change_log_clear();
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
}

// A name prints on its first call and again only when its value differs from the last one logged:
// over three passes "$46_mode" and "NMI_enable" print once each, "toggle" prints 0, 1, 0, and -1
// prints as the 32-bit pattern 0xFFFFFFFF.
TEST(ChangeLog, FirstSightAndChangesOnly) {
    EXPECT_EQ(logged([] {
                  for (int f = 0; f < 3; f++) {
                      log_on_change("$46_mode", 0x2A);
                      log_on_change("toggle", f & 1);
                      log_on_change("NMI_enable", 1);
                  }
                  log_on_change("$46_mode", -1);
              }),
              "[LOG] $46_mode = 0x2A\n"
              "[LOG] toggle = 0x0\n"
              "[LOG] NMI_enable = 0x1\n"
              "[LOG] toggle = 0x1\n"
              "[LOG] toggle = 0x0\n"
              "[LOG] $46_mode = 0xFFFFFFFF\n");
}

// Both names fall on the entry the first one made, so the second name's value 1 matches and prints
// nothing, while its change to 2 prints under the name given in that call.
TEST(ChangeLog, NamesAgreeingInFirst31CharactersShareAnEntry) {
    EXPECT_EQ(logged([] {
                  log_on_change("abcdefghijklmnopqrstuvwxyz01234_first", 1);
                  log_on_change("abcdefghijklmnopqrstuvwxyz01234_second", 1);
                  log_on_change("abcdefghijklmnopqrstuvwxyz01234_second", 2);
              }),
              "[LOG] abcdefghijklmnopqrstuvwxyz01234_first = 0x1\n"
              "[LOG] abcdefghijklmnopqrstuvwxyz01234_second = 0x2\n");
}

// The entries run out at 64, n0 through n63, so n64 never prints, even with a new value; n63's
// change from 0x3F to 7 does, and the output ends with that line.
TEST(ChangeLog, A65thNameIsIgnored) {
    std::string out = logged([] {
        for (int i = 0; i < 65; i++) {
            std::string name = "n";
            name += std::to_string(i);
            log_on_change(name.c_str(), i);
        }
        log_on_change("n64", 7);
        log_on_change("n63", 7);
        log_reset_frame();  // does nothing
        log_on_change("n63", 7);
    });
    EXPECT_EQ(out.find("n64"), std::string::npos);
    EXPECT_NE(out.find("[LOG] n63 = 0x3F\n[LOG] n63 = 0x7\n"), std::string::npos);
    EXPECT_EQ(out.rfind("[LOG] n63 = 0x7\n"), out.size() - 16);
}

}  // namespace
