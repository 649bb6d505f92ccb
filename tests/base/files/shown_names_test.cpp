// The names that base/'s messages carry ("<path>: <reason>" of a write that
// fails, the file an input or a settings file cannot be read as, a link the
// walk refuses) show their control bytes escaped (base/shown.h), never raw:
// a file name could otherwise retitle or repaint the terminal the message
// is read on. The tab and UTF-8 stay as they are.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/file_write.h"
#include "base/png.h"
#include "base/settings_file.h"
#include "kit/cartridge.h"
#include "kit/temp_dir.h"

namespace {

constexpr uid_t OTHER_UID = 4242;  // a user that is not the test's

// A tab, an "é", and the sequence that retitles a terminal: ESC ] 0;pwned BEL.
const std::string kRaw = "\t\xc3\xa9\x1b]0;pwned\x07";
const std::string kShown = "\t\xc3\xa9\\x1b]0;pwned\\x07";

// What a message shows: wants each of `want`, and no raw control byte.
void expect_shown(const std::string& text, const std::vector<std::string>& want) {
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f) {
            ADD_FAILURE() << "a raw control byte " << int(c) << " in: " << testing::PrintToString(text);
            break;
        }
    for (const std::string& w : want)
        EXPECT_NE(text.find(w), std::string::npos)
            << "wanted " << testing::PrintToString(w) << " in " << testing::PrintToString(text);
}

TEST(ShownNames, MessagesOfTheFileLayerShowControlBytesEscaped) {
    TempDir d;
    const std::string dir_name = "d" + kRaw;  // a directory, where a file is asked for
    ASSERT_EQ(mkdir((d / dir_name).c_str(), 0700), 0);
    const std::string loose = d / ("open" + kRaw + ".ini");  // a settings file others can write
    tk_write_file(loose, {'x'});
    ASSERT_EQ(chmod(loose.c_str(), 0666), 0);
    ASSERT_EQ(symlink(".", (d / ("l" + kRaw)).c_str()), 0);
    const std::string missing = d / ("no" + kRaw) + "/x.bin";
    const std::string shown_d = d.path + "/d" + kShown;

    struct Row {
        const char* what;
        std::function<std::string()> act;  // returns the why it got, if any
        std::vector<std::string> want;     // in the why and standard error together
    } rows[] = {
        {"a write into a directory not there",
         [&] {
             std::string why;
             EXPECT_FALSE(file_write_all(missing.c_str(), "x", 1, &why));
             return why;
         },
         {d.path + "/no" + kShown + "/x.bin: "}},
        {"a writer aimed at a directory",
         [&] {
             FileWriter w;
             EXPECT_FALSE(w.open((d / dir_name).c_str()));
             return w.why();
         },
         {shown_d + ": is a directory, not a file"}},
        {"a stream and a log aimed at a directory",
         [&] {
             std::string a, b;
             EXPECT_EQ(file_open_stream((d / dir_name).c_str(), &a), nullptr);
             EXPECT_EQ(file_open_append((d / dir_name).c_str(), &b), nullptr);
             return a + "\n" + b;
         },
         {shown_d + ": is a directory, not a file\n" + shown_d + ": is a directory, not a file"}},
        {"a picture of no size",
         [&] {
             std::string why;
             EXPECT_FALSE(png_write_rgb((d / ("p" + kRaw + ".png")).c_str(), -1, 1, nullptr, 0, &why));
             return why;
         },
         {d.path + "/p" + kShown + ".png: "}},
        {"a name inside the current directory through a link",
         [&] {
             InDir in(d.path);
             std::string why;
             bool refused = false;
             EXPECT_FALSE(file_write_inside(("l" + kRaw + "/x.bin").c_str(), "x", 1, &why, &refused));
             EXPECT_TRUE(refused);
             return why;
         },
         {"l" + kShown + "/x.bin: l" + kShown + " is a symbolic link; not followed"}},
        {"an input that is a directory",
         [&] {
             EXPECT_EQ(file_open_input((d / dir_name).c_str(), "[Test] "), nullptr);
             return std::string();
         },
         {"[Test] " + shown_d + ": it is a directory; ignored\n"}},
        {"a settings file others can write",
         [&] {
             EXPECT_EQ(file_open_setting(loose.c_str(), "[Test] "), nullptr);
             return std::string();
         },
         {"[Test] " + d.path + "/open" + kShown + ".ini: others can write it (mode 0666); ignored\n"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        testing::internal::CaptureStderr();
        std::string why = r.act();
        std::string err = testing::internal::GetCapturedStderr();
        expect_shown(why + "\n" + err, r.want);
    }
}

// A link refused on the way is named in the reason with its control bytes
// escaped as well, and the path it stands in once (not twice).
TEST(ShownNames, ARefusedLinkIsNamedEscaped) {
    TK_REQUIRE_ROOT("giving a link to another user needs root (lchown)");
    TempDir d;
    const std::string shared = d / "shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string link = shared + "/l" + kRaw;
    ASSERT_EQ(symlink(d.path.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), OTHER_UID, OTHER_UID), 0);
    std::string why;
    EXPECT_FALSE(file_write_all((link + "/x.bin").c_str(), "x", 1, &why));
    const std::string shown_link = shared + "/l" + kShown;
    expect_shown(why, {shown_link + "/x.bin: " + shown_link + " is a link owned by another user (uid 4242)"});
}

}  // namespace
