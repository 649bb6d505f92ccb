// Up to two SDL game controllers feeding the players' controller bytes,
// with hot-plug, button masks from the key bindings and the left stick.
#pragma once

#include <cstdint>

union SDL_Event;

// Initialises SDL's game-controller subsystem if needed and opens every
// controller present.
void controller_init();
// Opens a controller on a device-added event, closes one on a
// device-removed event; every other event is ignored.
void controller_handle_event(const SDL_Event* event);
// Controller byte of player 1 or 2; 0 for another number or an empty slot.
uint8_t controller_read_player(int player);
// Number of open controllers (0-2).
int controller_count();
// Closes both controllers and empties their slots.
void controller_shutdown();
