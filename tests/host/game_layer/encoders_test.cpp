/*
 * Table-driven tests of the three text encoders: the tile encoder, the dialogue encoder and ASCII.
 * Each row sends one character through all three, and 0xFF means a character cannot be encoded. A
 * second test checks that every byte from 0x80 up is unencodable in all three.
 */
#include <gtest/gtest.h>

#include "host/game_layer/text_encoders.h"

namespace {

// One character and the byte each encoder is expected to give for it.
struct EncCase {
    int ch;
    uint8_t tile, dialogue, ascii;
};

// Each row: one character through all three encoders.
const EncCase CASES[] = {
    {'A', 0xE0, 'A', 'A'},
    {'Z', 0xF9, 'Z', 'Z'},
    {'M', 0xEC, 'M', 'M'},
    {' ', 0x20, 0xFD, ' '},
    {'a', 0xFF, 'a', 'a'},
    {'0', 0xFF, '0', '0'},
    {'!', 0xFF, '!', '!'},
    {'~', 0xFF, '~', '~'},
    {'\n', 0xFF, 0xFC, 0xFF},
    {'\r', 0xFF, 0xFF, 0xFF},
    {'\t', 0xFF, 0xFF, 0xFF},
    {0x7F, 0xFF, 0xFF, 0xFF},
    {0x00, 0xFF, 0xFF, 0xFF},
    {0x80, 0xFF, 0xFF, 0xFF},
    {0xC1, 0xFF, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF, 0xFF},
};

TEST(TextEncoders, TableOfCharacters) {
    for (const EncCase& c : CASES) {
        // The int is narrowed to char, so rows 0x80 and above pass through a possibly negative
        // char, as real input would.
        char ch = (char)c.ch;
        EXPECT_EQ(vlm_tile_encode(ch), c.tile) << "char " << c.ch;
        EXPECT_EQ(vlm_dialogue_encode(ch), c.dialogue) << "char " << c.ch;
        EXPECT_EQ(ascii_encode(ch), c.ascii) << "char " << c.ch;
    }
}

// Every high byte, not just the sampled rows.
TEST(TextEncoders, EveryHighByteIsUnencodable) {
    for (int c = 0x80; c <= 0xFF; c++) {
        EXPECT_EQ(vlm_tile_encode((char)c), 0xFF);
        EXPECT_EQ(vlm_dialogue_encode((char)c), 0xFF);
        EXPECT_EQ(ascii_encode((char)c), 0xFF);
    }
}

}  // namespace
