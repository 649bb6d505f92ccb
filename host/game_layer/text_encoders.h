// Encoders of the game's character codes for text overrides: each turns one
// character into the byte the game's text routines expect, or 0xFF when the
// character cannot be encoded.
#pragma once

#include <cstdint>

// "A"-"Z" to $E0-$F9, space to $20.
uint8_t vlm_tile_encode(char ch);
// $21-$7E unchanged, space to $FD, line feed to $FC.
uint8_t vlm_dialogue_encode(char ch);
// $20-$7E unchanged.
uint8_t ascii_encode(char ch);
