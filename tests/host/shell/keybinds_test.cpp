/*
 * Checks how the key bindings are kept in keybinds.ini beside the program: the exact text
 * generated from the defaults, that generated text reads back to the same bindings, how each kind
 * of line is parsed, how the file's path comes from the program path, and how pressed keys become
 * a controller byte. Every check goes through one global set of bindings, read with
 * keybinds_get(). keybinds_init() loads into that set when the file exists and writes the file
 * from it when it does not. Each load starts from keybinds_reset_defaults(), so an earlier file
 * cannot carry over into the next expectation.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "host/keybinds.h"
#include "kit/cartridge.h"

namespace {

// The exact bytes the generator must write from the defaults; "\\" in player2 is the one-character
// key name for a backslash.
const char GENERATED[] =
    "# NES Controller Keybinds\n"
    "# Edit key names to customize. Use SDL key names.\n"
    "# Common keys: Z, X, Tab, Return, Up, Down, Left, Right\n"
    "# A, B, C, ..., W, S, D, K, L, Space, Left Shift, Right Shift\n"
    "\n"
    "[player1]\n"
    "a = Z\n"
    "b = X\n"
    "select = Tab\n"
    "start = Return\n"
    "up = Up\n"
    "down = Down\n"
    "left = Left\n"
    "right = Right\n"
    "\n"
    "[player2]\n"
    "a = K\n"
    "b = L\n"
    "select = Right Shift\n"
    "start = \\\n"
    "up = W\n"
    "down = S\n"
    "left = A\n"
    "right = D\n"
    "\n"
    "[zapper]\n"
    "# Set mouse = true to use the mouse as a Zapper light gun.\n"
    "# Left click = trigger, mouse position = aim point.\n"
    "mouse = false\n"
    "# Set crosshair = true to show a crosshair at the aim point.\n"
    "crosshair = false\n"
    "\n"
    "# Gamepad bindings (SDL game-controller button names).\n"
    "# Values may list multiple buttons separated by commas, e.g. \"a, b\".\n"
    "# Valid names: a b x y back start guide leftshoulder rightshoulder\n"
    "#   leftstick rightstick dpup dpdown dpleft dpright (use \"none\" to unbind).\n"
    "# deadzone: left-stick threshold 0-32767.  analog: stick also moves the d-pad.\n"
    "# Names are positional (a=bottom, b=right, x=left, y=top on an Xbox pad).\n"
    "\n"
    "[gamepad1]\n"
    "a = a,b\n"
    "b = x,y\n"
    "select = back\n"
    "start = start\n"
    "up = dpup\n"
    "down = dpdown\n"
    "left = dpleft\n"
    "right = dpright\n"
    "deadzone = 16000\n"
    "analog = true\n"
    "\n"
    "[gamepad2]\n"
    "a = a,b\n"
    "b = x,y\n"
    "select = back\n"
    "start = start\n"
    "up = dpup\n"
    "down = dpdown\n"
    "left = dpleft\n"
    "right = dpright\n"
    "deadzone = 16000\n"
    "analog = true\n"
    "\n";

// Resets the global bindings as a side effect, so calling it after a load throws that load away;
// take the copy before loading.
KeyBinds defaults() {
    keybinds_reset_defaults();
    return *keybinds_get();
}

// Eight entries per array, one per controller button, in the order a, b, select, start, up, down,
// left, right used by the file.
void expect_binds_eq(const KeyBinds& got, const KeyBinds& want, const std::string& what) {
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(got.p1_keys[i], want.p1_keys[i]) << what << " p1 " << i;
        EXPECT_EQ(got.p2_keys[i], want.p2_keys[i]) << what << " p2 " << i;
        EXPECT_EQ(got.pad1.buttons[i], want.pad1.buttons[i]) << what << " pad1 " << i;
        EXPECT_EQ(got.pad2.buttons[i], want.pad2.buttons[i]) << what << " pad2 " << i;
    }
    EXPECT_EQ(got.zapper_mouse, want.zapper_mouse) << what;
    EXPECT_EQ(got.zapper_crosshair, want.zapper_crosshair) << what;
    EXPECT_EQ(got.pad1.deadzone, want.pad1.deadzone) << what;
    EXPECT_EQ(got.pad2.deadzone, want.pad2.deadzone) << what;
    EXPECT_EQ(got.pad1.analog, want.pad1.analog) << what;
    EXPECT_EQ(got.pad2.analog, want.pad2.analog) << what;
}

// Reads text as keybinds.ini over the defaults; returns what it printed.
std::string load_text(const std::string& dir, const std::string& text) {
    // Rewrites the file on every call, so each text is read alone; a return of 1 means the file
    // existed and was loaded rather than generated.
    tk_write_file(dir + "/keybinds.ini", std::vector<uint8_t>(text.begin(), text.end()));
    keybinds_reset_defaults();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(keybinds_init((dir + "/prog").c_str()), 1);
    return ::testing::internal::GetCapturedStdout();
}

TEST(Keybinds, GeneratedFileByteForByte) {
    std::string dir = tk_temp_dir();
    keybinds_reset_defaults();
    ::testing::internal::CaptureStdout();
    // The path is cut at its last separator, giving dir/bin/../keybinds.ini; bin does not exist,
    // so nothing is written, 0 comes back and nothing is printed.
    EXPECT_EQ(keybinds_init((dir + "/bin/../prog").c_str()), 0);  // no such directory
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(keybinds_init((dir + "/prog").c_str()), 1);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(keybinds_ini_path()), dir + "/keybinds.ini");
    EXPECT_EQ(out, "[Keybinds] Generated " + dir + "/keybinds.ini\n");
    EXPECT_EQ(tk_read_text(dir + "/keybinds.ini"), GENERATED);

    // Read back at the next start: exactly the defaults.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(keybinds_init((dir + "/prog").c_str()), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[Keybinds] Loaded " + dir + "/keybinds.ini\n");
    // Each side holds the default bindings here, so it does not matter which argument is evaluated
    // first.
    expect_binds_eq(*keybinds_get(), defaults(), "read back");
}

// Non-default bindings written by the generator and read back by the parser.
TEST(Keybinds, RoundTripOfOtherBindings) {
    std::string dir = tk_temp_dir();
    load_text(dir,
              "[player1]\n"
              "a = Space\nb = Left Shift\nselect = Keypad Enter\nstart = F1\nup = I\ndown = K\nleft = J\n"
              "right = Right Alt\n"
              "[player2]\n"
              "a = 1\nb = Backspace\n"
              "[zapper]\nmouse = true\ncrosshair = yes\n"
              "[gamepad1]\n"
              "a = leftshoulder, rightshoulder\nb = none\nselect = guide,misc1,touchpad\n"
              "deadzone = 123\nanalog = false\n"
              "[gamepad2]\n"
              "up = leftstick rightstick\ndeadzone = -5\n");
    // A copy of the bindings just loaded, used later as the expected result of the round trip.
    KeyBinds want = *keybinds_get();
    EXPECT_EQ(want.p1_keys[0], 44);
    // Each button name sets its own bit, so a list of two names ORs two bits together.
    EXPECT_EQ(want.pad1.buttons[0], (1u << 9) | (1u << 10));
    EXPECT_EQ(want.pad1.buttons[1], 0u);
    EXPECT_EQ(want.pad1.buttons[2], (1u << 5) | (1u << 15) | (1u << 20));
    // A negative deadzone is stored as given, with no clamping to 0-32767.
    EXPECT_EQ(want.pad2.deadzone, -5);

    // Generate from these bindings into a directory without a file...
    std::string dir2 = tk_temp_dir();
    ::testing::internal::CaptureStdout();
    // No reset runs before this call, so the file generated in dir2 is written from the bindings
    // loaded above, not from the defaults.
    keybinds_init((dir2 + "/prog").c_str());
    ::testing::internal::GetCapturedStdout();
    std::string text = tk_read_text(dir2 + "/keybinds.ini");
    EXPECT_NE(text.find("select = guide,misc1,touchpad\n"), std::string::npos);
    EXPECT_NE(text.find("b = none\n"), std::string::npos);
    // ...and read them back over the defaults. The Zapper section is fixed
    // text, so its options come back off.
    keybinds_reset_defaults();
    ::testing::internal::CaptureStdout();
    keybinds_init((dir2 + "/prog").c_str());
    ::testing::internal::GetCapturedStdout();
    // The generated [zapper] section always says false, whatever is loaded.
    want.zapper_mouse = 0;
    want.zapper_crosshair = 0;
    expect_binds_eq(*keybinds_get(), want, "round trip");
}

TEST(Keybinds, LinesOfTheFile) {
    std::string dir = tk_temp_dir();
    struct Case {
        std::string text;
        // A null edit means the text must leave every default unchanged.
        std::function<void(KeyBinds&)> edit;  // applied to the defaults
    } cases[] = {
        {"[player1]\nA = Space\n", [](KeyBinds& b) { b.p1_keys[0] = 44; }},
        {"[player1]\n  start\t=   sPaCe  \r\n", [](KeyBinds& b) { b.p1_keys[3] = 44; }},
        {"[Player1]\na = Space\n", nullptr},
        {"a = Space\n[player1]\n", nullptr},
        {"[player1]\na Space\n", nullptr},
        {"[player1]\n= Space\n", nullptr},
        {"[player1]\njump = Space\n", nullptr},
        {"[player1]\na = NoSuchKey\n", nullptr},
        {"[player1]\na = lshift\n", [](KeyBinds& b) { b.p1_keys[0] = 225; }},
        {"[player1]\na = LShift\n", nullptr},
        {"[player2]\nstart = enter\nselect = escape\n",
         [](KeyBinds& b) { b.p2_keys[3] = 40; b.p2_keys[2] = 41; }},
        {"[player1]\na = Space\n[extra]\nb = Space\n", [](KeyBinds& b) { b.p1_keys[0] = 44; }},
        {"# a = Space\n; b = Space\n[player1]\n#a = Space\n", nullptr},
        // A line longer than 255 characters is dropped whole: its tail is no
        // line of its own. One of 255 (with its CR LF) is read.
        {"[player1]\n" + std::string(255, ' ') + "a = Space\n", nullptr},
        {"[player1]\n#" + std::string(254, '-') + "a = Q\nb = Space\n", [](KeyBinds& b) { b.p1_keys[1] = 44; }},
        {"[player1]\na = Space" + std::string(246, ' ') + "\r\nb = Q\n",
         [](KeyBinds& b) { b.p1_keys[0] = 44; b.p1_keys[1] = 20; }},
        {"[player1]\n#" + std::string(400, '-') + "a = Q", nullptr},
        {"[zapper]\nmouse = Yes\ncrosshair = 1\n",
         [](KeyBinds& b) { b.zapper_mouse = 1; b.zapper_crosshair = 1; }},
        {"[zapper]\nmouse = on\n", nullptr},
        {"[zapper\nMOUSE = TRUE\n", [](KeyBinds& b) { b.zapper_mouse = 1; }},
        {"[gamepad1]\nleft = dpleft, leftshoulder\n", [](KeyBinds& b) { b.pad1.buttons[6] = 0x2200; }},
        {"[gamepad2]\nB = START\tGuide,,\n", [](KeyBinds& b) { b.pad2.buttons[1] = 0x60; }},
        {"[gamepad1]\na = none\n", [](KeyBinds& b) { b.pad1.buttons[0] = 0; }},
        {"[gamepad1]\nanalog = YES\n[gamepad2]\nanalog = on\n", [](KeyBinds& b) { b.pad2.analog = 0; }},
        {"[gamepad1]\ndeadzone = -5\n[gamepad2]\ndeadzone = 12x\n",
         [](KeyBinds& b) { b.pad1.deadzone = -5; b.pad2.deadzone = 12; }},
        {"[gamepad1]\ndeadzone = abc\n", [](KeyBinds& b) { b.pad1.deadzone = 0; }},
        {"[gamepad1]\nturbo = a\n", nullptr},
        {"", nullptr},
    };
    // Each case is checked on its own because load_text resets to the defaults first. The cases
    // show that section names are case-sensitive, that key names are matched without regard to
    // case while the alias "lshift" is not, that lines before any section are skipped, and that
    // "on" leaves the Zapper mouse option alone but turns analog off.
    for (const Case& c : cases) {
        KeyBinds want = defaults();
        if (c.edit) c.edit(want);
        load_text(dir, c.text);
        expect_binds_eq(*keybinds_get(), want, c.text);
    }
    ::testing::internal::CaptureStderr();
    load_text(dir, "[player1]\n#" + std::string(300, '-') + "\n");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                  "[Keybinds] " + dir + "/keybinds.ini: line 2 is longer than 255 characters; it is ignored"),
              std::string::npos);
}

// The process moves into the temp dir so that a bare "keybinds.ini" resolves there; the old
// directory is restored before the long-path checks.
TEST(Keybinds, PathBesideTheProgram) {
    std::string dir = tk_temp_dir();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    ::testing::internal::CaptureStdout();
    // With no separator, or with no program path at all, the file is looked for in the current
    // directory; a backslash also counts as a separator.
    keybinds_init("run");
    EXPECT_STREQ(keybinds_ini_path(), "keybinds.ini");
    keybinds_init(nullptr);
    EXPECT_STREQ(keybinds_ini_path(), "keybinds.ini");
    keybinds_init("C:\\games\\tarnwick.exe");
    EXPECT_STREQ(keybinds_ini_path(), "C:\\games\\keybinds.ini");
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(chdir(cwd), 0);

    // A separator at offset k needs k + 14 <= 511.
    std::string ok = std::string(1, '/').append(496, 'd').append("/x");  // separator at 497
    std::string too_long = std::string(1, '/').append(497, 'd').append("/x");  // at 498
    keybinds_reset_defaults();
    ::testing::internal::CaptureStdout();
    keybinds_init(ok.c_str());
    // substr(0, 498) keeps everything up to and including the separator, so the path is 498 + 12 =
    // 510 characters plus its terminator.
    EXPECT_EQ(std::string(keybinds_ini_path()), ok.substr(0, 498) + "keybinds.ini");
    // Too long: nothing is loaded or generated, nothing is printed, and the stored path is left
    // empty.
    EXPECT_EQ(keybinds_init(too_long.c_str()), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_STREQ(keybinds_ini_path(), "");
}

TEST(Keybinds, ControllerByteFromKeys) {
    keybinds_reset_defaults();
    // The key states are indexed by scancode. Any nonzero entry counts as pressed, as the 0xFF
    // values below show.
    uint8_t keys[512] = {};
    EXPECT_EQ(keybinds_read_player(keys, 1), 0);
    keys[29] = 1;   // Z: A
    keys[79] = 1;   // Right
    keys[229] = 1;  // right Shift: player 2's Select
    // Bits run from A at 0x80 down to Right at 0x01, so A plus Right gives 0x81 and player 2's
    // Select gives 0x20.
    EXPECT_EQ(keybinds_read_player(keys, 1), 0x81);
    EXPECT_EQ(keybinds_read_player(keys, 2), 0x20);
    // Any player number other than 1 selects player 2; keybinds_get_pad(0) below does the same for
    // the gamepads.
    EXPECT_EQ(keybinds_read_player(keys, 7), 0x20);  // any other number: player 2
    const int p1[8] = {29, 27, 43, 40, 82, 81, 80, 79};
    uint8_t all[512] = {};
    for (int sc : p1) all[sc] = 0xFF;
    EXPECT_EQ(keybinds_read_player(all, 1), 0xFF);
    EXPECT_EQ(keybinds_get_pad(1), &keybinds_get()->pad1);
    EXPECT_EQ(keybinds_get_pad(2), &keybinds_get()->pad2);
    EXPECT_EQ(keybinds_get_pad(0), &keybinds_get()->pad2);
}

}  // namespace
