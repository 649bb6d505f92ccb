// Game controllers through SDL's virtual joysticks: the real SDL
// game-controller path, headless.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "host/controllers.h"
#include "host/keybinds.h"
#include "kit/cartridge.h"

namespace {

class Controllers : public ::testing::Test {
protected:
    // Only the controller and event subsystems start, with no video; keybinds are reset before
    // controller_init so bindings an earlier test loaded do not carry over.
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
        keybinds_reset_defaults();
        ::testing::internal::CaptureStdout();
        controller_init();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "[Controller] No gamepad detected; keyboard active. Plug one in anytime.\n");
    }
    void TearDown() override {
        // The controller code lets go of its devices before they are detached; the detach loop
        // runs from the highest index down, and the pump then drains the removal events before
        // SDL_Quit.
        controller_shutdown();
        for (int i = SDL_NumJoysticks() - 1; i >= 0; i--)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        pump();
        SDL_Quit();
        keybinds_reset_defaults();
    }
    // Hands every pending SDL event to the controller code, as the host
    // frame does; returns what it printed.
    static std::string pump() {
        ::testing::internal::CaptureStdout();
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) controller_handle_event(&ev);
        return ::testing::internal::GetCapturedStdout();
    }
    // Plugs in a virtual game controller; returns its joystick.
    static SDL_Joystick* plug() {
        // A virtual device of game-controller type with every axis and button SDL defines and no
        // hats, which SDL names "Virtual Controller" in the connect messages.
        int idx = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                            SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(idx, 0) << SDL_GetError();
        // The test keeps its own handle to set the virtual inputs; the controller code opens the
        // device itself when pump hands it the added event.
        return SDL_JoystickOpen(idx);
    }
    static void unplug(SDL_Joystick* j) {
        // The device index is found again by instance ID, because indices can move as other
        // devices come and go.
        SDL_JoystickID id = SDL_JoystickInstanceID(j);
        SDL_JoystickClose(j);
        for (int i = 0; i < SDL_NumJoysticks(); i++)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    static void press(SDL_Joystick* j, int button, int down) {
        SDL_JoystickSetVirtualButton(j, button, (Uint8)down);
        // Makes the new virtual state visible to game-controller reads at once, with no event pump
        // needed.
        SDL_GameControllerUpdate();
    }
    static void axis(SDL_Joystick* j, int which, int value) {
        SDL_JoystickSetVirtualAxis(j, which, (Sint16)value);
        SDL_GameControllerUpdate();
    }
};

TEST_F(Controllers, DefaultButtonsAndStick) {
    SDL_Joystick* j = plug();
    EXPECT_EQ(pump(), "[Controller] P1 connected: Virtual Controller\n");
    EXPECT_EQ(controller_count(), 1);
    EXPECT_EQ(controller_read_player(1), 0);

    // Default mapping: controller A and B both give NES A (0x80), X and Y give NES B (0x40), Back
    // gives Select, Start gives Start, and the pad gives Up 0x08, Down 0x04, Left 0x02, Right
    // 0x01; Guide and the shoulders give nothing.
    struct { int button; uint8_t nes; } buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, 0x80},     {SDL_CONTROLLER_BUTTON_B, 0x80},
        {SDL_CONTROLLER_BUTTON_X, 0x40},     {SDL_CONTROLLER_BUTTON_Y, 0x40},
        {SDL_CONTROLLER_BUTTON_BACK, 0x20},  {SDL_CONTROLLER_BUTTON_START, 0x10},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x08}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x04},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x02}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x01},
        {SDL_CONTROLLER_BUTTON_GUIDE, 0x00}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x00},
    };
    for (const auto& b : buttons) {
        press(j, b.button, 1);
        EXPECT_EQ(controller_read_player(1), b.nes) << "button " << b.button;
        EXPECT_EQ(controller_read_player(2), 0);  // nothing in slot 1
        press(j, b.button, 0);
    }
    // Held buttons combine by OR: A 0x80 with Start 0x10 reads 0x90.
    press(j, SDL_CONTROLLER_BUTTON_A, 1);
    press(j, SDL_CONTROLLER_BUTTON_START, 1);
    EXPECT_EQ(controller_read_player(1), 0x90);
    press(j, SDL_CONTROLLER_BUTTON_A, 0);
    press(j, SDL_CONTROLLER_BUTTON_START, 0);

    // Left stick against the default dead zone of 16000 (strict).
    struct { int x, y; uint8_t nes; } sticks[] = {
        {16000, 0, 0x00}, {16001, 0, 0x01}, {-16000, 0, 0x00}, {-16001, 0, 0x02},
        {0, -16001, 0x08}, {0, 16001, 0x04}, {32767, -32768, 0x09}, {-32768, 32767, 0x06},
    };
    // Exactly ±16000 reads as centred and ±16001 as pushed; negative Y is Up, so (0, -16001) gives
    // 0x08, and a corner sets two bits, as (32767, -32768) gives Right|Up = 0x09.
    for (const auto& s : sticks) {
        axis(j, SDL_CONTROLLER_AXIS_LEFTX, s.x);
        axis(j, SDL_CONTROLLER_AXIS_LEFTY, s.y);
        EXPECT_EQ(controller_read_player(1), s.nes) << s.x << "," << s.y;
    }
    // Player numbers other than 1 and 2 read 0.
    EXPECT_EQ(controller_read_player(0), 0);
    EXPECT_EQ(controller_read_player(3), 0);
    SDL_JoystickClose(j);
}

TEST_F(Controllers, BindingsFromTheFile) {
    // gamepad1 turns the stick off, moves NES A to the left shoulder and unbinds NES B; gamepad2
    // lowers the dead zone to 100 and binds Right to button a, which replaces the pad's own Right.
    std::string dir = tk_temp_dir();
    std::string ini =
        "[gamepad1]\nanalog = false\na = leftshoulder\nb = none\n"
        "[gamepad2]\ndeadzone = 100\nright = a\n";
    tk_write_file(dir + "/keybinds.ini", std::vector<uint8_t>(ini.begin(), ini.end()));
    ::testing::internal::CaptureStdout();
    keybinds_init((dir + "/prog").c_str());
    ::testing::internal::GetCapturedStdout();

    SDL_Joystick* j1 = plug();
    SDL_Joystick* j2 = plug();
    pump();
    ASSERT_EQ(controller_count(), 2);
    axis(j1, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    press(j1, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
    press(j1, SDL_CONTROLLER_BUTTON_X, 1);
    EXPECT_EQ(controller_read_player(1), 0x80);  // stick off, B unbound
    axis(j2, SDL_CONTROLLER_AXIS_LEFTX, 101);
    press(j2, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_EQ(controller_read_player(2), 0x81);  // button a: NES A (default) and Right
    press(j2, SDL_CONTROLLER_BUTTON_A, 0);
    EXPECT_EQ(controller_read_player(2), 0x01);  // the stick past the dead zone of 100
    // 100 is not past a dead zone of 100, so the stick adds nothing.
    axis(j2, SDL_CONTROLLER_AXIS_LEFTX, 100);
    press(j2, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    EXPECT_EQ(controller_read_player(2), 0x00);  // dpright no longer counts
    SDL_JoystickClose(j1);
    SDL_JoystickClose(j2);
}

TEST_F(Controllers, HotPlugKeepsPlayerSlots) {
    // The first device plugged in takes slot 1 (P1) and the second slot 2 (P2).
    SDL_Joystick* first = plug();
    SDL_Joystick* second = plug();
    EXPECT_EQ(pump(),
              "[Controller] P1 connected: Virtual Controller\n"
              "[Controller] P2 connected: Virtual Controller\n");
    EXPECT_EQ(controller_count(), 2);

    // A device-added event for a controller already open changes nothing.
    SDL_Event again{};
    again.type = SDL_CONTROLLERDEVICEADDED;
    // Index 0 is the first controller, which is already open.
    again.cdevice.which = 0;
    ::testing::internal::CaptureStdout();
    controller_handle_event(&again);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(controller_count(), 2);

    // A third one is ignored while both slots are taken.
    SDL_Joystick* third = plug();
    EXPECT_EQ(pump(), "");
    EXPECT_EQ(controller_count(), 2);
    SDL_JoystickClose(third);
    // Detaches only the third device, leaving the two open ones in place.
    for (int i = 0; i < SDL_NumJoysticks(); i++)
        if (i >= 2) SDL_JoystickDetachVirtual(i);
    pump();

    // Y is held on the second controller before the first leaves, to show that its state and its
    // slot survive the disconnect.
    press(second, SDL_CONTROLLER_BUTTON_Y, 1);
    unplug(first);
    EXPECT_EQ(pump(), "[Controller] P1 disconnected: Virtual Controller\n");
    EXPECT_EQ(controller_count(), 1);
    EXPECT_EQ(controller_read_player(1), 0);
    EXPECT_EQ(controller_read_player(2), 0x40);  // still player 2

    // The next controller fills the freed slot 1 while the second stays player 2.
    SDL_Joystick* next = plug();
    EXPECT_EQ(pump(), "[Controller] P1 connected: Virtual Controller\n");
    press(next, SDL_CONTROLLER_BUTTON_B, 1);
    EXPECT_EQ(controller_read_player(1), 0x80);
    EXPECT_EQ(controller_read_player(2), 0x40);
    SDL_JoystickClose(next);
    SDL_JoystickClose(second);
}

// A joystick without a game-controller mapping is not opened.
TEST_F(Controllers, PlainJoystickIsIgnored) {
    // A virtual device of unknown type with 2 axes, 3 buttons and no hats.
    int idx = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 3, 0);
    ASSERT_GE(idx, 0);
    // A virtual joystick of unknown type has no mapping of SDL's own: the
    // case under test must be the one that is built.
    ASSERT_FALSE(SDL_IsGameController(idx)) << "SDL gave the plain virtual joystick a mapping";
    // The added event is built by hand so that controller_handle_event is given the unmapped
    // device's index directly.
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    added.cdevice.which = idx;
    controller_handle_event(&added);
    // Nothing is printed and no slot is taken.
    EXPECT_EQ(pump(), "");
    EXPECT_EQ(controller_count(), 0);
}

}  // namespace
