// Keyboard and game-controller bindings kept in keybinds.ini beside the
// executable: read over the built-in defaults, generated with the defaults
// and comments when missing.
#pragma once

#include <cstdint>

// Controller-byte bits in binding order (a, b, select, start, up, down,
// left, right): the i-th binding is bit 0x80 >> i.
constexpr int KEYBINDS_BUTTONS = 8;

// One game controller's bindings.
struct GamepadBinds {
    // Bit n set = SDL game-controller button n counts for that NES button.
    uint32_t buttons[KEYBINDS_BUTTONS];
    int32_t deadzone;  // left-stick threshold
    int32_t analog;    // 1: the left stick also works as the d-pad
};

// Every binding, in file order.
struct KeyBinds {
    int32_t p1_keys[KEYBINDS_BUTTONS];  // SDL scancodes
    int32_t p2_keys[KEYBINDS_BUTTONS];
    int32_t zapper_mouse;
    int32_t zapper_crosshair;
    GamepadBinds pad1;
    GamepadBinds pad2;
};

// Builds the file path from the program path (or null), then reads the file
// over the defaults or generates it. Returns 1 when a file was read or
// written, 0 when the defaults stay in force without a file.
int keybinds_init(const char* program_path);
// Controller byte of the held keys; player 1 uses its keys, any other number
// player 2's. A key counts when its state byte is not 0.
uint8_t keybinds_read_player(const uint8_t* keyboard_state, int player);
// Player 1: gamepad 1; any other number: gamepad 2.
const GamepadBinds* keybinds_get_pad(int player);
int keybinds_zapper_mouse();
int keybinds_zapper_crosshair();
const KeyBinds* keybinds_get();

// The path keybinds_init built ("" when it would not fit).
const char* keybinds_ini_path();
// Puts the built-in defaults back (for tests; the program never needs it).
void keybinds_reset_defaults();
