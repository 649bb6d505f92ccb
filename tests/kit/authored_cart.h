// An authored cartridge: a complete iNES image, written from a short
// description in code, that carries the game from the title screen into
// play. It starts from the synthetic flow cartridge (tests/game/rooms/flow/flow_cart.h:
// kernel, room and flow tables, area banks 1-2, bank 3) and adds the data
// the rest of the program reads, each table where the game reads it:
// - bank 5: the sound driver's song, pitch, length, drum and volume tables,
//   its stream-command table and effect tables, one song per room and the
//   title song, one effect for every effect number;
// - bank 7: the three metasprite sets (every number draws a small sprite);
// - bank 8: the fixed sprite tiles (the player's body, the cursors' arrow);
// - bank 10: the title and opening tiles, the title attributes and the
//   opening's nametable image;
// - bank 11: background and sprite palettes;
// - bank 12: the title picture, strings, sprite palettes and cursor, the
//   opening's path, palettes and metasprites, the mantra screen's
//   messages, palette, grid and entry lines.
// Our own small content only.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/game/rooms/flow/flow_cart.h"

// The complete .nes file.
std::vector<uint8_t> authored_ines();
// The same cartridge as an image of the flow tests (their machine start
// takes one).
FlowImage authored_image();

// The cartridge's font: the 8 pixel rows (bit 7 leftmost) of character c,
// as the message window draws it; all zero for a character it lacks.
void authored_glyph(char c, uint8_t out[8]);
// The character that the mantra's 6-bit code stands for.
char authored_mantra_char(int code);
// The mantra screen's grid: the action code of a cell (13 columns, 6 rows).
// Rows 0-4 hold the codes 13 x row + column (0-63), row 5 in its wide
// cells right ($80), left ($81), delete ($82) and end ($83); $FF is empty.
uint8_t authored_mantra_cell(int row, int col);

// Songs: the title's and the start area's.
constexpr uint8_t AUTH_TITLE_SONG = 1;
// Background palette number of the title screen, and its colours.
constexpr uint8_t AUTH_TITLE_BG_COLOURS[4] = {0x0F, 0x30, 0x16, 0x2A};
// Title layout: the picture's blocks fill rows 2-17, columns 2-29 with tile
// 1, 2 or 3 by (row + column) mod 3; strings on rows 20, 23, 25, 27.
constexpr int AUTH_TITLE_STRING_ROW = 20;
constexpr int AUTH_TITLE_STRING1_COL = 8;
// Opening scene: frames from its start to its return (path and fade).
constexpr int AUTH_OPENING_MAX_FRAMES = 200;

// The world. Rooms are 16 blocks wide; rows AUTH_FLOOR_ROW-14 are ground.
constexpr int AUTH_FLOOR_ROW = 11;
// The building's door: room 1 of the start area (right of room 0), two
// blocks high with its top at AUTH_DOOR_ROW, in column AUTH_DOOR_COL.
constexpr uint8_t AUTH_DOOR_ROOM = 1;
constexpr int AUTH_DOOR_ROW = 9;
constexpr int AUTH_DOOR_COL = 8;
constexpr uint8_t AUTH_START_AREA_SONG = 2;  // area a plays song 2 + a
constexpr uint8_t AUTH_BUILDING_SONG = 12 + 1;
constexpr uint8_t AUTH_BUILDING_ENTER = 0x94;  // packed y / x of the player inside

// Inside the building: a person who asks a two-page question and, on yes,
// gives a blade and money; a shopkeeper who sells one coat.
constexpr uint8_t AUTH_PERSON_TYPE = 0x28, AUTH_SHOPKEEPER_TYPE = 0x29;
constexpr uint8_t AUTH_PERSON_POS = 0x96, AUTH_SHOPKEEPER_POS = 0x9B;  // y / 16, x / 16
constexpr uint8_t AUTH_TALK_SCRIPT = 1, AUTH_SHOP_SCRIPT = 2, AUTH_MANTRA_SCRIPT = 3;
constexpr uint8_t AUTH_TALK_MESSAGE = 1;
constexpr uint8_t AUTH_GIFT_ITEM = 0x01;     // weapon 1
constexpr uint16_t AUTH_GIFT_MONEY = 50;
constexpr uint8_t AUTH_SHOP_ITEM = 0x22;     // armour 2
constexpr uint16_t AUTH_SHOP_PRICE = 30;

// At the building's far end a hazard that hurts on contact.
constexpr uint8_t AUTH_HAZARD_TYPE = 0x10, AUTH_HAZARD_POS = 0x9D;
constexpr uint8_t AUTH_HAZARD_DAMAGE = 8;

// In the door's room, right of the door, an enemy that patrols the floor,
// hurts on contact, falls to two blade hits (one swing of the blade lands
// both) and leaves money pick-ups.
constexpr uint8_t AUTH_ENEMY_TYPE = 0x11, AUTH_ENEMY_POS = 0x9D, AUTH_ENEMY_HP = 4;
constexpr uint8_t AUTH_BLADE_DAMAGE = 4;
// Its patrol: left at half a pixel per frame for this many frames, back
// right as long, and again.
constexpr uint8_t AUTH_ENEMY_PATROL_FRAMES = 0x40;
constexpr uint8_t AUTH_DROP_MONEY = 7;
constexpr uint8_t AUTH_PICKUP_SPRITE = 0x30;  // set-0 metasprite of the pick-ups

// Left of the door a sign that, read with Up, shows the mantra.
constexpr uint8_t AUTH_SIGN_TYPE = 0x2A, AUTH_SIGN_POS = 0x93;

// RAM addresses the road checks.
constexpr uint16_t AUTH_TITLE_CURSOR = 0x0687;
