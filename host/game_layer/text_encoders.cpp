// Character encoders for text overrides.
#include "host/game_layer/text_encoders.h"

// 'A' is $41, so adding $9F gives $E0 for 'A' and $F9 for 'Z'; lower case and digits give 0xFF.
uint8_t vlm_tile_encode(char ch) {
    unsigned char c = (unsigned char)ch;
    if (c >= 'A' && c <= 'Z') return (uint8_t)(c + 0x9F);
    if (c == ' ') return 0x20;
    return 0xFF;
}

// Space ($20) lies below the pass-through range starting at $21, so it reaches the $FD case.
uint8_t vlm_dialogue_encode(char ch) {
    unsigned char c = (unsigned char)ch;
    if (c >= 0x21 && c <= 0x7E) return c;
    if (c == ' ') return 0xFD;
    if (c == '\n') return 0xFC;
    return 0xFF;
}

uint8_t ascii_encode(char ch) {
    unsigned char c = (unsigned char)ch;
    if (c >= 0x20 && c <= 0x7E) return c;
    return 0xFF;
}
