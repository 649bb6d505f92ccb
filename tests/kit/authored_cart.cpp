#include "kit/authored_cart.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "tests/game/rooms/flow/flow_cart.h"
#include "game/ram.h"

namespace {

// ---------------------------------------------------------------------------
// Writing into the image
// ---------------------------------------------------------------------------

struct Image {
    FlowImage im;
    void put(int bank, uint16_t addr, std::initializer_list<uint8_t> bytes) { flow_put(im, bank, addr, bytes); }
    void put(int bank, uint16_t addr, const std::vector<uint8_t>& v) { flow_put(im, bank, addr, v.data(), v.size()); }
    void word(int bank, uint16_t addr, uint16_t w) { flow_put_word(im, bank, addr, w); }
    uint8_t& at(int bank, uint16_t addr) { return flow_at(im, bank, addr); }
    void fill(int bank, uint16_t addr, size_t len, uint8_t v) {
        for (size_t i = 0; i < len; i++) at(bank, (uint16_t)(addr + i)) = v;
    }
};

// ---------------------------------------------------------------------------
// Tiles
// ---------------------------------------------------------------------------

// An 8 x 8 tile from eight rows of eight colour digits '0'-'3'.
std::vector<uint8_t> tile_from_rows(const char* const rows[8]) {
    std::vector<uint8_t> t(16, 0);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            int c = rows[y][x] - '0';
            if (c & 1) t[y] |= (uint8_t)(0x80 >> x);
            if (c & 2) t[8 + y] |= (uint8_t)(0x80 >> x);
        }
    return t;
}

std::vector<uint8_t> solid_tile(int colour) {
    const char* r = colour == 1 ? "11111111" : colour == 2 ? "22222222" : colour == 3 ? "33333333" : "00000000";
    const char* rows[8] = {r, r, r, r, r, r, r, r};
    return tile_from_rows(rows);
}

// The cursors of the title and the mantra screen are an arrow. Sprites
// read pattern table 0 there, and the only tiles in it before play are the
// fixed set ($40-$8F at PPU $0400-$08FF, which the game's initialisation
// uploads before the title), so the arrow is a tile of that set.
constexpr uint8_t TITLE_CURSOR_SPRITE = 0xAD, MANTRA_CURSOR_SPRITE = 0xE4;
constexpr uint8_t ARROW_TILE = 0x48;

const char* const ARROW_ROWS[8] = {"30000000", "33000000", "33300000", "33330000",
                                   "33330000", "33300000", "33000000", "30000000"};

// A small 3 x 5 font of our own: five rows of three pixels per glyph.
struct Glyph {
    char ch;
    const char* rows[5];  // '#' set
};
const Glyph FONT[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'G', {".##", "#..", "#.#", "#.#", ".##"}},
    {'H', {"#.#", "#.#", "###", "#.#", "#.#"}}, {'I', {"###", ".#.", ".#.", ".#.", "###"}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'M', {"#.#", "###", "###", "#.#", "#.#"}},
    {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}}, {'O', {".#.", "#.#", "#.#", "#.#", ".#."}},
    {'R', {"##.", "#.#", "##.", "#.#", "#.#"}}, {'S', {".##", "#..", ".#.", "..#", "##."}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}}, {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
    {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
    {'L', {"#..", "#..", "#..", "#..", "###"}}, {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'F', {"###", "#..", "##.", "#..", "#.."}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}}, {'J', {"..#", "..#", "..#", "#.#", ".#."}},
    {'Q', {".#.", "#.#", "#.#", "##.", ".##"}}, {'Z', {"###", "..#", ".#.", "#..", "###"}},
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"##.", "..#", ".#.", "#..", "###"}}, {'3', {"##.", "..#", ".#.", "..#", "##."}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "##.", "..#", "##."}},
    {'6', {".##", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "##."}},
};

std::vector<uint8_t> glyph_tile(const char* const rows[5], int colour) {
    std::vector<uint8_t> t(16, 0);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 3; x++) {
            if (rows[y][x] != '#') continue;
            // Each font pixel is two pixels wide, one row high, from (1, 1).
            for (int dx = 0; dx < 2; dx++) {
                int px = 1 + 2 * x + dx;
                if (colour & 1) t[1 + y] |= (uint8_t)(0x80 >> px);
                if (colour & 2) t[8 + 1 + y] |= (uint8_t)(0x80 >> px);
            }
        }
    return t;
}

// 256 tiles: 0 empty, 1-3 solid colours, the arrow at $0A (the scenes'
// sprite), the split sprite's tile $7F solid colour 1, the letters at their
// character codes, every other tile a frame in colour 2 (so that any drawn
// cell shows).
std::vector<uint8_t> tile_sheet() {
    std::vector<uint8_t> s(256 * 16, 0);
    const char* frame_rows[8] = {"22222222", "20000002", "20000002", "20000002",
                                 "20000002", "20000002", "20000002", "22222222"};
    std::vector<uint8_t> frame = tile_from_rows(frame_rows);
    for (int n = 4; n < 256; n++) memcpy(&s[n * 16], frame.data(), 16);
    for (int c = 0; c < 4; c++) {
        std::vector<uint8_t> t = solid_tile(c);
        memcpy(&s[c * 16], t.data(), 16);
    }
    std::vector<uint8_t> arrow = tile_from_rows(ARROW_ROWS);
    memcpy(&s[0x0A * 16], arrow.data(), 16);
    std::vector<uint8_t> split = solid_tile(1);
    memcpy(&s[0x7F * 16], split.data(), 16);
    for (const Glyph& g : FONT) {
        std::vector<uint8_t> t = glyph_tile(g.rows, 1);
        memcpy(&s[(uint8_t)g.ch * 16], t.data(), 16);
    }
    return s;
}

// The status bar's 60 patterns, which the window texts use too: $00
// empty, $01-$0F frame pieces, the letters A-Z at $10-$29 and the digits at
// $30-$39 (the window strings' character rule), solid colours at $3A-$3B.
std::vector<uint8_t> status_sheet() {
    std::vector<uint8_t> s(60 * 16, 0);
    const char* frame_rows[8] = {"22222222", "20000002", "20000002", "20000002",
                                 "20000002", "20000002", "20000002", "22222222"};
    std::vector<uint8_t> frame = tile_from_rows(frame_rows);
    for (int n = 1; n < 0x10; n++) memcpy(&s[n * 16], frame.data(), 16);
    for (const Glyph& g : FONT) {
        int n = g.ch >= 'A' ? g.ch - 'A' + 0x10 : g.ch - '0' + 0x30;
        std::vector<uint8_t> t = glyph_tile(g.rows, 3);
        memcpy(&s[n * 16], t.data(), 16);
    }
    std::vector<uint8_t> a = solid_tile(1), b = solid_tile(3);
    memcpy(&s[0x3A * 16], a.data(), 16);
    memcpy(&s[0x3B * 16], b.data(), 16);
    return s;
}

// A zero-terminated string of tile numbers (space stays $20, which the
// title's writer turns into tile 0).
std::vector<uint8_t> text(const std::string& s) {
    std::vector<uint8_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

// ---------------------------------------------------------------------------
// Bank 5: sound driver data
// ---------------------------------------------------------------------------

constexpr int SOUND = 5;
constexpr uint16_t SONG_TABLE = 0x8EFB;
constexpr uint16_t STREAM_COMMANDS = 0x826A;
constexpr uint16_t PERIOD_TABLE = 0x8554;
constexpr uint16_t BASE_NOTES = 0x856C;
constexpr uint16_t LENGTH_PAIRS = 0x856F;
constexpr uint16_t DRUMS = 0x857F;
constexpr uint16_t VOLUME_TABLE = 0x81DC;
constexpr uint16_t EFFECT_INDEX = 0x8590;
constexpr uint16_t EFFECT_ROUTINES = 0x85AD;
constexpr uint16_t EFFECT2_NOTES = 0x87AA;
constexpr uint16_t SONG_STREAMS = 0x9000;  // past the driver's code

// Stream command bytes, as our command table assigns them ($FF, the
// duration command, is not used by the authored songs).
constexpr uint8_t CMD_END = 0xFE, CMD_REPEAT_POINT = 0xF8, CMD_GO_REPEAT = 0xF7, CMD_ENVELOPE = 0xF0;

void put_sound(Image& m) {
    // Command table: byte $FF - k selects handler k (address - 1).
    const uint16_t handlers[18] = {0x8295, 0x8408, 0x841F, 0x8458, 0x843D, 0x8480, 0x8483, 0x848F, 0x84A5,
                                   0x84B7, 0x84D0, 0x84F0, 0x8502, 0x850E, 0x8517, 0x8523, 0x852F, 0x853B};
    for (int k = 0; k < 18; k++) m.word(SOUND, (uint16_t)(STREAM_COMMANDS + 2 * k), (uint16_t)(handlers[k] - 1));
    // Twelve semitone periods of the lowest octave (C at about 65 Hz).
    const uint16_t periods[12] = {1709, 1613, 1523, 1437, 1356, 1280, 1208, 1140, 1076, 1016, 959, 905};
    for (int s = 0; s < 12; s++) m.word(SOUND, (uint16_t)(PERIOD_TABLE + 2 * s), periods[s]);
    m.put(SOUND, BASE_NOTES, {0x00, 0x00, 0x00});
    // Length bits: durations of 16 frames and more get a long length index.
    m.put(SOUND, LENGTH_PAIRS, {0x40, 0xF8, 0x20, 0xA8, 0x10, 0x88, 0x00, 0x78});
    // Drums 0-3 (0 never sounds).
    m.put(SOUND, DRUMS, {0x10, 0, 0, 0, 0x1F, 0x00, 0x05, 0x18, 0x1C, 0x00, 0x0A, 0x18, 0x1A, 0x00, 0x02, 0x18});
    m.put(SOUND, VOLUME_TABLE, {0x0F, 0x0E, 0x0C, 0x0A, 0x09, 0x08, 0x08, 0x07, 0x00});

    // Songs: a pulse melody over a triangle bass, looped for ever by the
    // repeat point; the noise channel keeps a drum beat. Song s differs by a
    // transposition of s semitones, so each room's song is its own.
    uint16_t at = SONG_STREAMS;
    for (int s = 1; s <= 16; s++) {
        uint8_t t = (uint8_t)(s % 12);
        std::vector<uint8_t> p1 = {CMD_REPEAT_POINT, 0x88};
        for (uint8_t n : {24, 28, 31, 36, 31, 28}) p1.push_back((uint8_t)(n + t));
        p1.push_back(CMD_GO_REPEAT);
        std::vector<uint8_t> p2 = {CMD_ENVELOPE, 0x01, CMD_REPEAT_POINT, 0x90};
        for (uint8_t n : {36, 40, 43}) p2.push_back((uint8_t)(n + t));
        p2.push_back(CMD_GO_REPEAT);
        std::vector<uint8_t> tri = {CMD_REPEAT_POINT, 0x98, (uint8_t)(12 + t), (uint8_t)(19 + t), CMD_GO_REPEAT};
        std::vector<uint8_t> noi = {CMD_REPEAT_POINT, 0x90, 0x11, 0x21, CMD_GO_REPEAT};
        const std::vector<uint8_t>* chans[4] = {&p1, &p2, &tri, &noi};
        for (int c = 0; c < 4; c++) {
            m.word(SOUND, (uint16_t)(SONG_TABLE + 8 * (s - 1) + 2 * c), at);
            m.put(SOUND, at, *chans[c]);
            at = (uint16_t)(at + chans[c]->size());
        }
    }
    // Song 12: the ending's song, which ends.
    {
        uint16_t end = at;
        m.put(SOUND, end, {0x88, 36, 40, 43, 48, CMD_END});
        for (int c = 0; c < 4; c++) m.word(SOUND, (uint16_t)(SONG_TABLE + 8 * 11 + 2 * c), c == 0 ? end : (uint16_t)(end + 5));
    }

    // Effects: index 0 and 2 lead to the tick's bare return (no effect);
    // every effect number plays the pulse-2 note figure at index 4/6.
    m.word(SOUND, (uint16_t)(EFFECT_ROUTINES + 0), 0x8680 - 1);
    m.word(SOUND, (uint16_t)(EFFECT_ROUTINES + 2), 0x8680 - 1);
    m.word(SOUND, (uint16_t)(EFFECT_ROUTINES + 4), 0x8771 - 1);
    m.word(SOUND, (uint16_t)(EFFECT_ROUTINES + 6), 0x877B - 1);
    for (int k = 8; k < 0x74; k += 2) m.word(SOUND, (uint16_t)(EFFECT_ROUTINES + k), 0x8680 - 1);
    for (int e = 0; e < 29; e++) m.at(SOUND, (uint16_t)(EFFECT_INDEX + e)) = 4;
    m.put(SOUND, EFFECT2_NOTES, {0x3C, 0x40, 0x43, 0x48, 0xFF});
}

// ---------------------------------------------------------------------------
// Bank 7: metasprite sets
// ---------------------------------------------------------------------------

constexpr int SPRITES = 7;
constexpr uint16_t SET_WORDS = 0x8006;
constexpr uint16_t SET_TABLE[3] = {0x8100, 0x8300, 0x8500};
constexpr uint16_t RECORDS = 0x9000;

void put_metasprites(Image& m) {
    // Record A: one cell, the frame tile $10 + set, palette 0.
    // Record B (set 0, numbers $AD and $E4, the cursors of the title and of
    // the mantra screen): the arrow tile of the fixed set.
    // Record C (set 1, the player's body): two cells wide, four high, from
    // 16 pixels left of the anchor (the player's sprite anchor is x + 16).
    uint16_t rec = RECORDS;
    for (int set = 0; set < 3; set++) {
        m.word(SPRITES, (uint16_t)(SET_WORDS + 2 * set), (uint16_t)(SET_TABLE[set] - 0x8000));
        uint16_t one = rec;
        m.put(SPRITES, one, {0x00, 0x00, 0x00, 0x08, (uint8_t)(0x10 + set), 0x00});
        rec = (uint16_t)(rec + 6);
        for (int n = 0; n < 256; n++) m.word(SPRITES, (uint16_t)(SET_TABLE[set] + 2 * n), (uint16_t)(one - 0x8000));
    }
    m.put(SPRITES, rec, {0x00, 0x00, 0x00, 0x08, ARROW_TILE, 0x00});
    m.word(SPRITES, (uint16_t)(SET_TABLE[0] + 2 * TITLE_CURSOR_SPRITE), (uint16_t)(rec - 0x8000));
    m.word(SPRITES, (uint16_t)(SET_TABLE[0] + 2 * MANTRA_CURSOR_SPRITE), (uint16_t)(rec - 0x8000));
    rec = (uint16_t)(rec + 6);
    // The pick-up: two cells of the object's tiles 1 and 2, at its feet.
    m.put(SPRITES, rec, {0x01, 0x00, 0x18, 0x08, 0x01, 0x02, 0x02, 0x02});
    m.word(SPRITES, (uint16_t)(SET_TABLE[0] + 2 * AUTH_PICKUP_SPRITE), (uint16_t)(rec - 0x8000));
    rec = (uint16_t)(rec + 6);
    m.put(SPRITES, rec, {0x31, 0xF0, 0x00, 0x10, 0x40, 0x00, 0x41, 0x00, 0x42, 0x00, 0x43, 0x00,
                         0x44, 0x00, 0x45, 0x00, 0x46, 0x00, 0x47, 0x00});
    for (int n = 0; n < 0x40; n++) m.word(SPRITES, (uint16_t)(SET_TABLE[1] + 2 * n), (uint16_t)(rec - 0x8000));
    // The renderer's own tables in bank 15: cell offsets and behind masks.
    for (int n = 0; n < 16; n++) m.at(15, (uint16_t)(0xF23D + n)) = (uint8_t)(8 * n);
    m.put(15, 0xF224, {0x01, 0x02, 0x02, 0x01});
}

// ---------------------------------------------------------------------------
// Banks 10, 11, 12: palettes, title and opening
// ---------------------------------------------------------------------------

constexpr int TILES = 10;
constexpr int PALETTES = 11;
constexpr int SCREENS = 12;

constexpr uint16_t TITLE_TILES = 0x8E00;
constexpr uint16_t STATUS_PATTERNS = 0x8140;
constexpr uint16_t TITLE_ATTRIBUTES = 0x9B60;
constexpr uint16_t OPENING_TILES_A = 0x9BA0;
constexpr uint16_t OPENING_TILES_B = 0xA4A0;
constexpr uint16_t OPENING_NAMETABLE = 0xAD00;  // ours

constexpr uint16_t TITLE_PICTURE = 0x8000;
constexpr uint16_t TITLE_SPRITE_PALETTES = 0x9DAD;
constexpr uint16_t TITLE_STRINGS[5] = {0x9DBD, 0x9DC3, 0x9DCC, 0x9DDF, 0x9DF9};
constexpr uint16_t TITLE_CURSOR_X = 0x9F69;
constexpr uint16_t SCENE_NT_LO = 0xA728, SCENE_NT_HI = 0xA72A, SCENE_PAL_LO = 0xA72C, SCENE_PAL_HI = 0xA72E;
constexpr uint16_t OPENING_Y_LIMITS = 0xA859, OPENING_VX = 0xA85E, OPENING_VY = 0xA862;
constexpr uint16_t ENDING_Y_LIMITS = 0xA866, ENDING_VX = 0xA86A, ENDING_VY = 0xA86E;
constexpr uint16_t OPENING_FRAMES = 0xA8DE, ENDING_FRAMES = 0xA8FB;
constexpr uint16_t SCENE_SPRITE_LO = 0xAB17, SCENE_SPRITE_HI = 0xAB37;
constexpr uint16_t SCENE_PALETTES = 0xAC00;  // ours: two 32-byte palettes
constexpr uint16_t SCENE_SPRITES = 0xAC40;   // ours: the scene metasprites

void put_palettes(Image& m) {
    // Background palettes 0-31 and sprite palettes 0-2 of bank 11: the
    // title's ($10) as given; every other one dark blue, white, red, green.
    for (int n = 0; n < 28; n++) {
        for (int p = 0; p < 4; p++) {
            const uint8_t* c = AUTH_TITLE_BG_COLOURS;
            uint8_t row[4] = {n == 0x10 ? c[0] : (uint8_t)0x01, c[1], c[2], c[3]};
            for (int k = 0; k < 4; k++) m.at(PALETTES, (uint16_t)(0x8000 + 16 * n + 4 * p + k)) = row[k];
        }
        m.at(PALETTES, (uint16_t)(0x81F0 + (n & 0x0F))) = 0;
    }
    for (int n = 0; n < 3; n++)
        for (int p = 0; p < 4; p++) m.put(PALETTES, (uint16_t)(0x81C0 + 16 * n + 4 * p), {0x0F, 0x30, 0x27, 0x12});
}

void put_title(Image& m) {
    std::vector<uint8_t> sheet = tile_sheet();
    // Bank 10 from $8000: the sheet at the title's and the opening's
    // sources (the opening's first source overlaps the title's tail).
    m.put(TILES, TITLE_TILES, std::vector<uint8_t>(sheet.begin(), sheet.begin() + 224 * 16));
    // The status bar's 60 patterns ($8140-$84FF) are also the sources of
    // the title's second and third uploads ($8240, $8440).
    m.put(TILES, STATUS_PATTERNS, status_sheet());
    m.fill(TILES, TITLE_ATTRIBUTES, 64, 0x00);
    m.put(TILES, OPENING_TILES_A, std::vector<uint8_t>(sheet.begin(), sheet.begin() + 144 * 16));
    m.put(TILES, OPENING_TILES_B, std::vector<uint8_t>(sheet.begin(), sheet.begin() + 128 * 16));

    // The picture: 16 rows of 28 blocks.
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < 28; c++) m.at(SCREENS, (uint16_t)(TITLE_PICTURE + 28 * r + c)) = (uint8_t)(1 + (r + c) % 3);
    const char* strings[5] = {"NEW", "MANTRA", "TARNWICK ROAD TEST", "AUTHORED CARTRIDGE", "NO BORROWED BYTES"};
    for (int i = 0; i < 5; i++) m.put(SCREENS, TITLE_STRINGS[i], text(strings[i]));
    for (int p = 0; p < 4; p++) m.put(SCREENS, (uint16_t)(TITLE_SPRITE_PALETTES + 4 * p), {0x0F, 0x30, 0x27, 0x12});
    m.put(SCREENS, TITLE_CURSOR_X, {0x38, 0x78});
}

void put_scenes(Image& m) {
    // Both scenes show one nametable image of bank 10: a band of blocks.
    for (int i = 0; i < 960; i++) {
        int row = i / 32;
        m.at(TILES, (uint16_t)(OPENING_NAMETABLE + i)) = (uint8_t)(row >= 20 && row < 24 ? 1 + (i % 3) : 0);
    }
    m.fill(TILES, (uint16_t)(OPENING_NAMETABLE + 960), 64, 0x00);
    for (int s = 0; s < 2; s++) {
        m.at(SCREENS, (uint16_t)(SCENE_NT_LO + s)) = OPENING_NAMETABLE & 0xFF;
        m.at(SCREENS, (uint16_t)(SCENE_NT_HI + s)) = OPENING_NAMETABLE >> 8;
        m.at(SCREENS, (uint16_t)(SCENE_PAL_LO + s)) = (uint8_t)((SCENE_PALETTES + 32 * s) & 0xFF);
        m.at(SCREENS, (uint16_t)(SCENE_PAL_HI + s)) = (uint8_t)((SCENE_PALETTES + 32 * s) >> 8);
        for (int p = 0; p < 8; p++) m.put(SCREENS, (uint16_t)(SCENE_PALETTES + 32 * s + 4 * p), {0x0F, 0x30, 0x16, 0x2A});
    }
    // Opening path: up-right at a quarter pixel per frame until y < $F8,
    // then a pixel per frame through three more thresholds; segment 4's
    // threshold 0 keeps the sprite there while the picture fades.
    m.put(SCREENS, OPENING_Y_LIMITS, {0xF8, 0xF0, 0xE0, 0xD0, 0x00});
    m.put(SCREENS, OPENING_VX, {0x40, 0x40, 0x00, 0x40});
    m.put(SCREENS, OPENING_VY, {0x80, 0x80, 0x80, 0x80});
    m.put(SCREENS, ENDING_Y_LIMITS, {0xC0, 0xD0, 0xE0, 0xFF});
    m.put(SCREENS, ENDING_VX, {0x00, 0x00, 0x00, 0x00});
    m.put(SCREENS, ENDING_VY, {0x7F, 0x7F, 0x7F, 0x7F});
    m.fill(SCREENS, OPENING_FRAMES, 20, 0x00);
    m.fill(SCREENS, ENDING_FRAMES, 20, 0x01);
    // Scene metasprites 0-31: one cell of the frame tile; number 1 two cells.
    m.put(SCREENS, SCENE_SPRITES, {0x00, 0x00, 0x01, 0x01, 0x0A, 0x00});
    m.put(SCREENS, (uint16_t)(SCENE_SPRITES + 6), {0x00, 0x00, 0x02, 0x01, 0x0A, 0x00, 0x0A, 0x40});
    for (int n = 0; n < 32; n++) {
        uint16_t a = (uint16_t)(SCENE_SPRITES + (n == 1 ? 6 : 0));
        m.at(SCREENS, (uint16_t)(SCENE_SPRITE_LO + n)) = a & 0xFF;
        m.at(SCREENS, (uint16_t)(SCENE_SPRITE_HI + n)) = a >> 8;
    }
}

// ---------------------------------------------------------------------------
// Tiles of play: bank 8 (the fixed sprite set at pattern $0400), bank 4
// (the area blocks at pattern $1000)
// ---------------------------------------------------------------------------

constexpr int FIXED_TILES = 8;
constexpr int BLOCK_TILES = 4;
constexpr uint16_t FIXED_TILES_DATA = 0x8100;  // ours; the word at $8008 points here

void put_play_tiles(Image& m) {
    const char* frame_rows[8] = {"11111111", "10000001", "10000001", "10000001",
                                 "10000001", "10000001", "10000001", "11111111"};
    const char* brick_rows[8] = {"22222222", "00020000", "00020000", "22222222",
                                 "20000000", "20000000", "22222222", "00020000"};
    std::vector<uint8_t> frame = tile_from_rows(frame_rows);
    // Fixed set: tiles $40-$8F; the player's body $40-$47 in colours 1-3,
    // the split sprite's tile $7F solid.
    m.word(FIXED_TILES, 0x8008, FIXED_TILES_DATA - 0x8000);
    for (int t = 0x40; t < 0x90; t++) {
        std::vector<uint8_t> tile = frame;
        if (t >= 0x40 && t < 0x48) tile = solid_tile(1 + (t & 1) + ((t >> 1) & 1));
        if (t == 0x7F) tile = solid_tile(1);
        if (t == ARROW_TILE) tile = tile_from_rows(ARROW_ROWS);
        m.put(FIXED_TILES, (uint16_t)(FIXED_TILES_DATA + 16 * (t - 0x40)), tile);
    }
    // Area blocks: 16 tiles per block number for pattern tiles $80-$8F
    // (past the status bar's $00-$3F and the text window's $40-$7F); 0 empty, 1 solid colour 1, 2 brick in
    // colour 2, 3 solid colour 3, the rest frames.
    for (int n = 0; n < 9; n++) {
        m.word(15, (uint16_t)(0xCF07 + 2 * n), (uint16_t)(0x8000 + n * 0x100));
        m.at(15, (uint16_t)(0xCF19 + n)) = 0x18;
        m.at(15, (uint16_t)(0xCF22 + n)) = 0x01;
    }
    for (int n = 0; n < 9; n++)
        for (int t = 0; t < 17; t++) {
            std::vector<uint8_t> tile = t == 0 ? solid_tile(0) : t == 1 ? solid_tile(1)
                                      : t == 2 ? tile_from_rows(brick_rows) : t == 3 ? solid_tile(3) : frame;
            if (t == 16) tile.assign(1, 0);
            m.put(BLOCK_TILES, (uint16_t)(0x8000 + n * 0x100 + 16 * t), tile);
        }
}

// ---------------------------------------------------------------------------
// The world: blocks and terrain (bank 3), rooms (bank 1), doors (bank 3,
// bank 15), placement lists (bank 11)
// ---------------------------------------------------------------------------

constexpr int AREA_DATA = 3;
constexpr uint16_t BLOCK_PALETTE = 0x8800, BLOCK_TL = 0x8900, BLOCK_TR = 0x8A00, BLOCK_BL = 0x8B00,
                   BLOCK_BR = 0x8C00, BLOCK_TERRAIN = 0x8300;
constexpr uint16_t SOLIDITY = 0xE8D9;
constexpr uint16_t PLACEMENT_AREAS = 0x8210;
constexpr uint16_t AREA_MUSIC = 0xDF5C;

// Block ids of our world and the tile each shows.
enum Block : uint8_t { SKY = 0, GROUND = 1, DOOR = 2, WALL = 3 };

// Encodes a room map as the decoder reads it: a literal (%11 + 8 bits)
// where a cell differs from the one before it, else copy code %00 (the
// previous cell, offset $FF at $D273).
std::vector<uint8_t> encode_room(const uint8_t cells[256]) {
    std::vector<uint8_t> out;
    int nbits = 0;
    auto bit = [&](int b) {
        if (nbits % 8 == 0) out.push_back(0);
        if (b) out.back() |= (uint8_t)(0x80 >> (nbits % 8));
        nbits++;
    };
    for (int n = 0; n < 256; n++) {
        if (n > 0 && cells[n] == cells[n - 1]) {
            bit(0);
            bit(0);
        } else {
            bit(1);
            bit(1);
            for (int k = 7; k >= 0; k--) bit(cells[n] >> k & 1);
        }
    }
    return out;
}

void put_room(Image& m, int bank, int table, int room, const uint8_t cells[256]) {
    std::vector<uint8_t> s = encode_room(cells);
    s.resize(0x80, 0);  // each room has 128 bytes in the flow cartridge's layout
    m.put(bank, (uint16_t)(0x8000 + flow_stream_off(table, room)), s);
}

void ground_room(uint8_t cells[256]) {
    for (int i = 0; i < 256; i++) cells[i] = (i >> 4) >= AUTH_FLOOR_ROW && (i >> 4) < 15 ? GROUND : SKY;
}

void put_world(Image& m) {
    // Blocks: tile, palette, terrain attribute (0 air, 1 solid, 3 door); the
    // wall is scenery the player walks in front of.
    const uint8_t tile_of[4] = {0x80, 0x83, 0x81, 0x82};
    const uint8_t terrain_of[4] = {0, 1, 3, 0};
    for (int id = 0; id < 256; id++) {
        uint8_t t = id < 4 ? tile_of[id] : 0x84;
        m.at(AREA_DATA, (uint16_t)(BLOCK_PALETTE + id)) = 0;
        for (uint16_t tab : {BLOCK_TL, BLOCK_TR, BLOCK_BL, BLOCK_BR}) m.at(AREA_DATA, (uint16_t)(tab + id)) = t;
        m.at(AREA_DATA, (uint16_t)(BLOCK_TERRAIN + id)) = id < 4 ? terrain_of[id] : 0;
    }
    for (int a = 0; a < 16; a++) m.at(15, (uint16_t)(SOLIDITY + a)) = a == 1 ? 1 : 0;

    // The start area (area 0: bank 1, room table 1; the new game reads the
    // area-data index at $DF3C by the bank number, 1, the other loaders by
    // the area, 0: both entries name table 1): room 0, and room 1 to its
    // right with the building's wall and door.
    m.at(15, 0xDF3C) = 1;
    uint8_t cells[256];
    for (int r = 0; r < 8; r++) {
        ground_room(cells);
        if (r == AUTH_DOOR_ROOM) {
            for (int row = AUTH_DOOR_ROW - 2; row < AUTH_FLOOR_ROW; row++)
                for (int col = AUTH_DOOR_COL - 2; col <= AUTH_DOOR_COL + 2; col++) cells[row * 16 + col] = WALL;
            cells[AUTH_DOOR_ROW * 16 + AUTH_DOOR_COL] = DOOR;
            cells[(AUTH_DOOR_ROW + 1) * 16 + AUTH_DOOR_COL] = DOOR;
        }
        put_room(m, 1, 1, r, cells);
    }
    // The building (area 4: bank 1, room table 2), type 0 drawn as its
    // screen 0: walls left and right, the way out at the left.
    for (int r = 0; r < 8; r++) {
        ground_room(cells);
        for (int row = 0; row < AUTH_FLOOR_ROW; row++) {
            cells[row * 16 + 0] = WALL;
            cells[row * 16 + 15] = WALL;
        }
        for (int col = 0; col < 16; col++) cells[col] = WALL;
        cells[AUTH_DOOR_ROW * 16 + 2] = DOOR;
        cells[(AUTH_DOOR_ROW + 1) * 16 + 2] = DOOR;
        put_room(m, 1, 2, r, cells);
    }
    // No neighbours inside the building.
    for (int r = 0; r < 8; r++) m.put(AREA_DATA, (uint16_t)(0x8000 + flow_neighbor_off(4) + 4 * r), {0xFF, 0xFF, 0xFF, 0xFF});

    // Doors of area 0: the building door (kind $20, destination 32), its
    // destination (building screen 0, building type 0); the tables of the
    // building type in bank 15.
    const uint16_t door_list = 0x8600, door_dest = 0x8700;
    m.put(AREA_DATA, door_list, {AUTH_DOOR_ROOM, (uint8_t)(AUTH_DOOR_ROW * 16 + AUTH_DOOR_COL), 0x20, 0x91, 0xFF});
    m.put(AREA_DATA, (uint16_t)(door_dest + 4 * 0x20), {0x00, 0x00, 0x00, 0x00});
    for (int a = 0; a < 8; a++) {
        uint16_t rec = (uint16_t)(0x8000 + 0x0040 + a * 0x10);
        m.word(AREA_DATA, (uint16_t)(rec + 6), (uint16_t)(door_list - 0x8000 + (a == 0 ? 0 : 0x40)));
        m.word(AREA_DATA, (uint16_t)(rec + 8), (uint16_t)(door_dest - 0x8000));
    }
    m.at(AREA_DATA, (uint16_t)(door_list + 0x40)) = 0xFF;  // other areas: no doors
    // A song of its own for every area: song 2 + area.
    for (int a = 0; a < 8; a++) m.at(15, (uint16_t)(AREA_MUSIC + a)) = (uint8_t)(AUTH_START_AREA_SONG + a);
    m.put(15, 0xE5FF, {AUTH_BUILDING_SONG});   // music
    m.put(15, 0xE609, {0x05});                 // palette
    m.put(15, 0xE613, {0x01});                 // CHR block
    m.put(15, 0xE61D, {AUTH_BUILDING_ENTER});  // start position

    // Status bar: seven labels of one or two tiles each.
    m.put(15, 0xF8CB, {0x42, 0x4A, 0x52, 0x62, 0x6A, 0x72, 0x7A});
    m.put(15, 0xF8D2, {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x01, 0x01, 0x00, 0x02, 0x02, 0x00, 0x03, 0x03, 0x00, 0x0A, 0x00});

    // Placement lists: every screen of every area an empty list, but the
    // building's screen 0: the person and the shopkeeper with their scripts.
    const uint16_t screens = 0x9000, empty = 0x9800, building = 0x9900, guard = 0x9980;
    m.put(11, guard, {AUTH_ENEMY_TYPE, AUTH_ENEMY_POS, AUTH_SIGN_TYPE, AUTH_SIGN_POS, 0xFF, 0x00, AUTH_MANTRA_SCRIPT,
                      0xFF});
    m.put(11, empty, {0xFF, 0xFF});
    for (int a = 0; a < 8; a++) m.word(11, (uint16_t)(PLACEMENT_AREAS + 2 * a), a == 4 ? (uint16_t)(screens + 0x100) : screens);
    for (int s = 0; s < 0x50; s++) {
        m.word(11, (uint16_t)(screens + 2 * s), s == AUTH_DOOR_ROOM ? guard : empty);
        m.word(11, (uint16_t)(screens + 0x100 + 2 * s), s == 0 ? building : empty);
    }
    m.put(11, building, {AUTH_PERSON_TYPE, AUTH_PERSON_POS, AUTH_SHOPKEEPER_TYPE, AUTH_SHOPKEEPER_POS,
                         AUTH_HAZARD_TYPE, AUTH_HAZARD_POS, 0xFF, AUTH_TALK_SCRIPT, AUTH_SHOP_SCRIPT, 0xFF});

    // Spawn point 0, where a continue starts: inside the building, whose
    // way out leads to the door's room of the start area.
    m.put(15, 0xDDAD, {0x00});                   // area
    m.put(15, 0xDDB5, {AUTH_DOOR_COL * 16 - 8}); // x on leaving
    m.put(15, 0xDDBD, {AUTH_DOOR_ROW * 16});     // y on leaving
    m.put(15, 0xDDC5, {0x01});                   // building screen 1: no objects
    m.put(15, 0xDDCD, {0x00});                   // stage
    m.put(15, 0xDDD5, {AUTH_DOOR_ROOM});         // screen of the area
}

// ---------------------------------------------------------------------------
// Objects (bank 14 tables, bank 9 tiles): people of the building
// ---------------------------------------------------------------------------

constexpr int OBJECTS = 14;
constexpr int OBJECT_TILES = 9;
constexpr uint16_t TYPE_BEHAVIOUR = 0x8087, SPRITE_BASE = 0x8C9F, FACING_ATTR = 0x8C18, CONTACT_CLASS = 0x8958,
                   OBJ_WIDTH = 0xB4D1, OBJ_HEIGHT = 0xB4D8, OBJ_SIZE = 0xB4DF, OBJ_CLASS = 0xB544, OBJ_HP = 0xB5A9,
                   CONTACT_DAMAGE = 0xB6D7, OBJ_SCRIPTS = 0xAD2D, SCRIPT_EXEC = 0xA5E7, SCRIPT_FETCH = 0xA6D8;
constexpr uint16_t OBJ_BOX = 0xB273, WEAPON_BOX = 0xB407;
constexpr uint16_t OBJ_GFX_BANKS = 0xC259, OBJ_TILE_COUNT = 0xCE1B;
constexpr uint16_t STILL_SCRIPT = 0xBF00;  // ours: the motion script that does nothing
constexpr uint16_t DROP_SCRIPT = 0xBF04;   // ours: the dying enemy's script
constexpr uint16_t WALK_SCRIPT = 0xBF30;   // ours: the enemy's patrol
constexpr uint16_t WEAPON_X_OFFSETS = 0xBF10, WEAPON_Y_OFFSETS = 0xBF20;  // ours
constexpr uint16_t DROP_TABLE = 0xB672, DROP_PARAMS = 0xACED, DROP_MAKERS = 0xAC71;

// Motion-script commands, as our executor table assigns them.
constexpr uint8_t CMD_WALK_TURN = 2;

// Object classes, as our contact table assigns them.
enum Class : uint8_t { C_HARMFUL = 0, C_PICKUP = 1, C_TALK = 2, C_ITEM = 3, C_TOUCH = 4, C_NOTHING = 5,
                       C_HARMFUL_ONCE = 6, C_HARMFUL7 = 7 };

void put_objects(Image& m) {
    const uint16_t handlers[8] = {0x89AE, 0x8968, 0x897F, 0x88FB, 0x89EF, 0x8957, 0x8999, 0x89AE};
    for (int c = 0; c < 8; c++) m.word(OBJECTS, (uint16_t)(CONTACT_CLASS + 2 * c), (uint16_t)(handlers[c] - 1));
    m.put(OBJECTS, FACING_ATTR, {0x00, 0x40});
    // Every size class a figure 16 x 32. The terrain probes read these as
    // the offsets of the last column and row from the object's position:
    // obj_x + width is the right edge, obj_y + height the bottom row, and
    // an aligned edge of length n covers 1 + n / 16 blocks. So the tables
    // hold the size less one; 16 and 32 would reach into the next block,
    // and a walker standing on the floor would find its side blocked by
    // the floor row.
    for (int k = 0; k < 7; k++) {
        m.at(OBJECTS, (uint16_t)(OBJ_WIDTH + k)) = 0x0F;
        m.at(OBJECTS, (uint16_t)(OBJ_HEIGHT + k)) = 0x1F;
    }
    m.at(OBJECTS, STILL_SCRIPT) = 0xFF;
    m.put(OBJECTS, 0x8A71, {0x00, 0x00, 0x10, 0x20, 0x00, 0x00, 0x10, 0x20});
    // Every type: draws nothing, does nothing, harms nothing, class 5.
    for (int t = 0; t <= 0x64; t++) {
        m.word(OBJECTS, (uint16_t)(TYPE_BEHAVIOUR + 2 * t), 0x8C98 - 1);
        m.word(OBJECTS, (uint16_t)(OBJ_SCRIPTS + 2 * t), STILL_SCRIPT);
        m.at(OBJECTS, (uint16_t)(SPRITE_BASE + t)) = 0;
        m.at(OBJECTS, (uint16_t)(OBJ_SIZE + t)) = 0;
        m.at(OBJECTS, (uint16_t)(OBJ_CLASS + t)) = C_NOTHING;
        m.at(OBJECTS, (uint16_t)(OBJ_HP + t)) = 1;
        m.at(OBJECTS, (uint16_t)(CONTACT_DAMAGE + t)) = 0;
        m.at(OBJECTS, (uint16_t)(DROP_TABLE + t)) = 0xFF;
        m.at(15, (uint16_t)(OBJ_TILE_COUNT + t)) = 8;
        // Boxes: the body 16 x 32 from the object's position, for the
        // contact tests and for the weapon.
        m.put(OBJECTS, (uint16_t)(OBJ_BOX + 4 * t), {0x00, 0x00, 0x10, 0x20});
        m.put(OBJECTS, (uint16_t)(WEAPON_BOX + 2 * t), {0x10, 0x20});
    }
    // People: stand still facing the player's way in (behaviour $9287
    // draws frame 2 in state 0), talk on Up.
    for (uint8_t t : {AUTH_PERSON_TYPE, AUTH_SHOPKEEPER_TYPE, AUTH_SIGN_TYPE}) {
        m.word(OBJECTS, (uint16_t)(TYPE_BEHAVIOUR + 2 * t), 0x9287 - 1);
        m.at(OBJECTS, (uint16_t)(SPRITE_BASE + t)) = (uint8_t)(t - 2);  // metasprite t of set 0
        m.at(OBJECTS, (uint16_t)(OBJ_CLASS + t)) = C_TALK;
    }
    // The hazard: stands at the building's far end and hurts on contact.
    m.word(OBJECTS, (uint16_t)(TYPE_BEHAVIOUR + 2 * AUTH_HAZARD_TYPE), 0x9287 - 1);
    m.at(OBJECTS, (uint16_t)(SPRITE_BASE + AUTH_HAZARD_TYPE)) = (uint8_t)(AUTH_HAZARD_TYPE - 2);
    m.at(OBJECTS, (uint16_t)(OBJ_CLASS + AUTH_HAZARD_TYPE)) = C_HARMFUL;
    m.at(OBJECTS, (uint16_t)(CONTACT_DAMAGE + AUTH_HAZARD_TYPE)) = AUTH_HAZARD_DAMAGE;
    m.at(OBJECTS, (uint16_t)(OBJ_HP + AUTH_HAZARD_TYPE)) = 4;
    // Its box reaches to the room's right edge: no way past it unhurt.
    m.put(OBJECTS, (uint16_t)(OBJ_BOX + 4 * AUTH_HAZARD_TYPE), {0x00, 0x00, 0x30, 0x20});

    // The enemy: patrols in the door's room, hurts on contact, takes
    // two blade hits, and leaves money behind. Killed by the blade it
    // becomes type $13, whose script runs the dropping executor $AB67
    // (command 1): every 8 frames a step, a drop in each of the first four.
    m.word(OBJECTS, (uint16_t)(TYPE_BEHAVIOUR + 2 * AUTH_ENEMY_TYPE), 0x9287 - 1);
    // Its patrol (command CMD_WALK_TURN, speed $0080): left for the patrol's
    // frames, then obj_flags + 1 (facing right) and right as long, then
    // obj_flags - 1 (facing left) and again. The turns are made by the
    // add decoder, after the jumps, which wait for the walk to end.
    m.word(OBJECTS, (uint16_t)(OBJ_SCRIPTS + 2 * AUTH_ENEMY_TYPE), WALK_SCRIPT);
    {
        const uint8_t t = AUTH_ENEMY_PATROL_FRAMES;
        const uint16_t right = WALK_SCRIPT + 8, left = WALK_SCRIPT + 20;
        const uint8_t flags_lo = (uint8_t)OBJ_FLAGS, flags_hi = (uint8_t)(OBJ_FLAGS >> 8);
        m.put(OBJECTS, WALK_SCRIPT, {0x01, CMD_WALK_TURN, t, 0x80, 0x00, 0x02, (uint8_t)right, (uint8_t)(right >> 8)});
        m.put(OBJECTS, right, {0x06, flags_lo, flags_hi, 0x01, 0x01, CMD_WALK_TURN, t, 0x80, 0x00,
                               0x02, (uint8_t)left, (uint8_t)(left >> 8)});
        m.put(OBJECTS, left, {0x06, flags_lo, flags_hi, 0xFF, 0x02, (uint8_t)WALK_SCRIPT, (uint8_t)(WALK_SCRIPT >> 8)});
    }
    m.at(OBJECTS, (uint16_t)(SPRITE_BASE + AUTH_ENEMY_TYPE)) = (uint8_t)(AUTH_ENEMY_TYPE - 2);
    m.at(OBJECTS, (uint16_t)(OBJ_CLASS + AUTH_ENEMY_TYPE)) = C_HARMFUL;
    m.at(OBJECTS, (uint16_t)(CONTACT_DAMAGE + AUTH_ENEMY_TYPE)) = 2;
    m.at(OBJECTS, (uint16_t)(OBJ_HP + AUTH_ENEMY_TYPE)) = AUTH_ENEMY_HP;
    m.at(OBJECTS, (uint16_t)(DROP_TABLE + AUTH_ENEMY_TYPE)) = 0x00;
    m.at(OBJECTS, DROP_PARAMS) = AUTH_DROP_MONEY;
    m.word(OBJECTS, DROP_MAKERS, 0xAC75 - 1);      // codes $00-$2F: a money pick-up (type 2)
    m.word(OBJECTS, DROP_MAKERS + 2, 0xAC9F - 1);  // codes $30-$3F: a life pick-up (type 1)
    m.word(OBJECTS, (uint16_t)(TYPE_BEHAVIOUR + 2 * 0x13), 0x9287 - 1);
    m.at(OBJECTS, (uint16_t)(SPRITE_BASE + 0x13)) = 0x13 - 2;
    m.put(OBJECTS, DROP_SCRIPT, {0x01, 0x01, 0x00, 0xFF});
    m.word(OBJECTS, (uint16_t)(OBJ_SCRIPTS + 2 * 0x13), DROP_SCRIPT);
    for (int k = 0; k < 11; k++) {
        m.at(OBJECTS, (uint16_t)(0xABB6 + k)) = 0;  // hop of the dying object: none
        m.at(OBJECTS, (uint16_t)(0xABC1 + k)) = 0;
    }
    for (uint8_t t : {(uint8_t)1, (uint8_t)2}) {  // the pick-ups
        m.word(OBJECTS, (uint16_t)(TYPE_BEHAVIOUR + 2 * t), 0x9287 - 1);
        m.at(OBJECTS, (uint16_t)(SPRITE_BASE + t)) = (uint8_t)(AUTH_PICKUP_SPRITE - 2);
        m.at(OBJECTS, (uint16_t)(OBJ_CLASS + t)) = C_PICKUP;
    }
    // The blade: damage, reach and its sprite (set 1, a one-cell sprite).
    for (int w = 0; w < 4; w++) {
        m.at(OBJECTS, (uint16_t)(0xB7A5 + w)) = AUTH_BLADE_DAMAGE;
        m.put(OBJECTS, (uint16_t)(0xB897 + 2 * w), {0x30, 0x20});
        m.word(OBJECTS, (uint16_t)(0xB90F + 2 * w), WEAPON_Y_OFFSETS);
        m.at(OBJECTS, (uint16_t)(0xB878 + w)) = 0x50;
        m.at(OBJECTS, (uint16_t)(0xB87C + w)) = 0x00;
    }
    for (int k = 0; k < 8; k++) m.word(OBJECTS, (uint16_t)(0xB89F + 2 * k), WEAPON_X_OFFSETS);
    for (int pose = 0; pose < 8; pose++) {
        m.put(OBJECTS, (uint16_t)(WEAPON_X_OFFSETS + 2 * pose), {0xF0, 0x10});
        m.at(OBJECTS, (uint16_t)(WEAPON_Y_OFFSETS + pose)) = 0x08;
    }
    m.put(15, 0xE150, {0x04, 0x04, 0x08});  // attack phase lengths

    // The script tables: every command runs the bare return of the step,
    // but the drop (1) and the walk that turns at ledges and walls
    // (CMD_WALK_TURN); the selectors 0-7 name the eight decoders.
    for (int c = 0; c < 66; c++) m.word(OBJECTS, (uint16_t)(SCRIPT_EXEC + 2 * c), 0xA6AE - 1);
    m.word(OBJECTS, (uint16_t)(SCRIPT_EXEC + 2 * 1), 0xAB67 - 1);
    m.word(OBJECTS, (uint16_t)(SCRIPT_EXEC + 2 * CMD_WALK_TURN), 0xA941 - 1);
    const uint16_t decoders[8] = {0xA6E8, 0xA6FF, 0xA72C, 0xA74C, 0xA772, 0xA7E5, 0xA84F, 0xA86E};
    for (int d = 0; d < 8; d++) m.word(OBJECTS, (uint16_t)(SCRIPT_FETCH + 2 * d), (uint16_t)(decoders[d] - 1));

    // Object tiles: bank 9 for both type ranges; every type the same eight
    // tiles (a figure in colours 1-3), offsets from bank 9's table at $8010.
    m.put(15, OBJ_GFX_BANKS, {OBJECT_TILES, OBJECT_TILES});
    m.word(OBJECT_TILES, 0x8000, 0x0010);
    for (int t = 0; t < 0x37; t++) m.word(OBJECT_TILES, (uint16_t)(0x8010 + 2 * t), 0x0100);
    for (int k = 0; k < 8; k++) m.put(OBJECT_TILES, (uint16_t)(0x8100 + 16 * k), solid_tile(1 + (k % 3)));
    // Set-0 metasprites of the people: two cells wide, four high, the
    // type's tiles 0-7 (the renderer adds the slot's first tile).
    uint16_t rec = 0x9100;
    m.put(SPRITES, rec, {0x31, 0x00, 0x00, 0x10, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00,
                         0x04, 0x01, 0x05, 0x01, 0x06, 0x01, 0x07, 0x01});
    // The enemy's walking frames 0 and 1 are the numbers $0F and $10.
    for (uint8_t t : {AUTH_PERSON_TYPE, AUTH_SHOPKEEPER_TYPE, AUTH_HAZARD_TYPE, AUTH_ENEMY_TYPE, (uint8_t)0x13,
                      AUTH_SIGN_TYPE, (uint8_t)(AUTH_ENEMY_TYPE - 2)})
        m.word(SPRITES, (uint16_t)(SET_TABLE[0] + 2 * t), (uint16_t)(rec - 0x8000));
}

// ---------------------------------------------------------------------------
// Event scripts, messages, items (banks 12, 13, 10)
// ---------------------------------------------------------------------------

constexpr int TEXT = 13;
constexpr uint16_t FONT_GLYPHS = 0x8000, MESSAGE_LIST = 0x8300;
constexpr uint16_t OPCODE_LO = 0x827B, OPCODE_HI = 0x8293, SCRIPT_LO = 0x9F6B, SCRIPT_HI = 0xA003;
constexpr uint16_t CAPACITY = 0x847D, INV_LIST_LO = 0x9B29, INV_LIST_HI = 0x9B2E, NAME_LO = 0x9B33, NAME_HI = 0x9B38;
constexpr uint16_t FLAG_ITEMS = 0x9ADD, FLAG_TAKE = 0x9AD5, FLAG_GIVE = 0x9AE5, FLAG_MASKS = 0x85E2;
constexpr uint16_t ICON_POINTERS = 0xFC5B, ICON_PATTERNS = 0x8500;
constexpr uint16_t MANTRA_CHARS = 0x8764;
constexpr uint16_t SCRIPTS = 0xB000;     // ours
constexpr uint16_t NAME_TABLES = 0xB400; // ours: five tables of 16-byte names
constexpr uint16_t SHOP_LIST = 0xB3F0;   // ours

// Opcodes, as our tables assign them.
enum Op : uint8_t { OP_CLOSE = 0, OP_MESSAGE = 1, OP_ANSWER = 2, OP_YES_NO = 3, OP_YES_NO_JUMP = 4, OP_PAY = 5,
                    OP_SPAWN_POINT = 6, OP_GIVE = 7, OP_SHOP = 8, OP_RECEIVE = 9, OP_MAGIC = 10, OP_LIFE = 11,
                    OP_TEST_FLAG = 12, OP_SET_FLAG = 13, OP_TITLE = 14, OP_MONEY_ZERO = 15, OP_CHOICE = 16,
                    OP_TAKE = 17, OP_SALE = 18, OP_OWNS = 19, OP_LEVEL = 20, OP_MANTRA = 21, OP_JUMP = 22,
                    OP_ENDING = 23 };

std::vector<uint8_t> msg(const std::string& t) {
    std::vector<uint8_t> v;
    for (char c : t) v.push_back(c == '\n' ? 0xFE : c == '|' ? 0xFC : (uint8_t)c);
    v.push_back(0xFF);
    return v;
}

void put_scripts(Image& m) {
    const uint16_t handlers[24] = {0x82B4, 0x82C5, 0x82D9, 0x82EF, 0x8308, 0x835B, 0x8391, 0x839F,
                                   0x83D8, 0x8525, 0x8580, 0x85AF, 0x85D1, 0x85E6, 0x85F6, 0x861F,
                                   0x8630, 0x8657, 0x8660, 0x8718, 0x8726, 0x8737, 0x82AB, 0x82AE};
    for (int k = 0; k < 24; k++) {
        m.at(SCREENS, (uint16_t)(OPCODE_LO + k)) = (uint8_t)((handlers[k] - 1) & 0xFF);
        m.at(SCREENS, (uint16_t)(OPCODE_HI + k)) = (uint8_t)((handlers[k] - 1) >> 8);
    }
    // Scripts: 0 closes at once (every number without a script of its own).
    std::vector<std::vector<uint8_t>> scripts(4);
    scripts[0] = {0x00, OP_CLOSE};
    // 1: the person: a two-page question; yes gives the blade and money.
    scripts[AUTH_TALK_SCRIPT] = {0x00, OP_YES_NO, AUTH_TALK_MESSAGE, OP_GIVE, AUTH_GIFT_ITEM,
                                 OP_RECEIVE, AUTH_GIFT_MONEY & 0xFF, AUTH_GIFT_MONEY >> 8, OP_CLOSE};
    // 2: the shop.
    scripts[AUTH_SHOP_SCRIPT] = {0x00, OP_SHOP, SHOP_LIST & 0xFF, SHOP_LIST >> 8, OP_CLOSE};
    // 3: the mantra.
    scripts[AUTH_MANTRA_SCRIPT] = {0x00, OP_MANTRA, OP_CLOSE};
    uint16_t at = SCRIPTS;
    std::vector<uint16_t> addr(4);
    for (size_t i = 0; i < scripts.size(); i++) {
        addr[i] = at;
        m.put(SCREENS, at, scripts[i]);
        at = (uint16_t)(at + scripts[i].size());
    }
    for (int n = 0; n < 152; n++) {
        uint16_t a = addr[n < 4 ? n : 0];
        m.at(SCREENS, (uint16_t)(SCRIPT_LO + n)) = a & 0xFF;
        m.at(SCREENS, (uint16_t)(SCRIPT_HI + n)) = a >> 8;
    }
    m.put(SCREENS, SHOP_LIST, {AUTH_SHOP_ITEM, AUTH_SHOP_PRICE & 0xFF, AUTH_SHOP_PRICE >> 8, 0xFF});

    // The mantra's 64 characters as the window prints them: A-Z, a-z, 0-9,
    // the comma and the question mark.
    for (int c = 0; c < 64; c++) m.at(SCREENS, (uint16_t)(MANTRA_CHARS + c)) = (uint8_t)authored_mantra_char(c);

    // Inventory: the lists of the five categories in RAM $039D-$03B4
    // (4, 4, 4, 4 and 8 entries).
    const uint16_t lists[5] = {0x039D, 0x03A1, 0x03A5, 0x03A9, 0x03AD};
    for (int c = 0; c < 5; c++) {
        m.at(SCREENS, (uint16_t)(INV_LIST_LO + c)) = lists[c] & 0xFF;
        m.at(SCREENS, (uint16_t)(INV_LIST_HI + c)) = lists[c] >> 8;
        m.at(SCREENS, (uint16_t)(CAPACITY + c)) = c == 4 ? 8 : 4;
    }
    // Flag items: their codes and masks.
    m.put(SCREENS, FLAG_ITEMS, {0x80, 0x81, 0x82, 0x83, 0x92, 0x8A, 0x93, 0x94});
    m.put(SCREENS, FLAG_GIVE, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80});
    m.put(SCREENS, FLAG_TAKE, {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F});
    m.put(SCREENS, 0x84E5, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80});
    m.put(SCREENS, FLAG_MASKS, {0x01, 0x02, 0x04, 0x08});
    // Item names: category c's table at NAME_TABLES + $200 c, 16 names of
    // "CATEGORY N" each (length byte, then the characters).
    const char* cat[5] = {"BLADE", "COAT", "GUARD", "SPELL", "THING"};
    for (int c = 0; c < 5; c++) {
        uint16_t t = (uint16_t)(NAME_TABLES + 0x200 * c);
        m.at(SCREENS, (uint16_t)(NAME_LO + c)) = t & 0xFF;
        m.at(SCREENS, (uint16_t)(NAME_HI + c)) = t >> 8;
        for (int i = 0; i < 32; i++) {
            std::string name = std::string(cat[c]) + " " + (char)('A' + (i % 26));
            std::vector<uint8_t> ws = {(uint8_t)name.size()};
            ws.insert(ws.end(), name.begin(), name.end());
            m.put(SCREENS, (uint16_t)(t + 16 * i), ws);
        }
    }
    // The menu's texts: six entries, seven status labels, sixteen titles,
    // five notices for an empty category; its flag masks and icon codes.
    auto window_strings = [&](uint16_t at, std::initializer_list<const char*> texts) {
        int i = 0;
        for (const char* t : texts) {
            std::vector<uint8_t> ws = {(uint8_t)strlen(t)};
            ws.insert(ws.end(), t, t + strlen(t));
            m.put(SCREENS, (uint16_t)(at + 16 * i++), ws);
        }
    };
    window_strings(0x8873, {"BLADES", "COATS", "GUARDS", "SPELLS", "THINGS", "STATUS"});
    window_strings(0x88D3, {"TITLE", "NEXT", "BLADE", "COAT", "GUARD", "SPELL", "THINGS"});
    for (int t = 0; t < 16; t++) window_strings((uint16_t)(0x8943 + 16 * t), {"WALKER"});
    window_strings(0x8A43, {"NO BLADE", "NO COAT", "NO GUARD", "NO SPELL", "NOTHING"});
    m.put(SCREENS, 0x8D52, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80});
    m.put(SCREENS, 0x8E63, {0x80, 0x81, 0x82, 0x83, 0x92, 0x8A, 0x93, 0x94});

    // Icons: every icon of every group the four tiles 1, 2, 3, 1 of the
    // icon patterns (bank 10 from $8500: tile n at $8500 + 16 n).
    const uint16_t tables[5] = {0xB4A0, 0xB4B0, 0xB4C0, 0xB4D0, 0xB4E4};
    for (int g = 0; g < 5; g++) {
        m.at(15, (uint16_t)(ICON_POINTERS + g)) = tables[g] & 0xFF;
        m.at(15, (uint16_t)(ICON_POINTERS + 5 + g)) = tables[g] >> 8;
    }
    for (uint16_t a = 0xB4A0; a < 0xB4E4 + 32 * 4; a = (uint16_t)(a + 4)) m.put(TILES, a, {1, 2, 3, 1});
    for (int n = 0; n < 4; n++) m.put(TILES, (uint16_t)(ICON_PATTERNS + 16 * n), solid_tile(n));

    // Font: 96 glyphs, one bit plane; our letters and digits at their
    // codes, the small letters as the capitals two rows lower, the comma
    // and the question mark.
    for (int c = 0x20; c < 0x80; c++) {
        uint8_t g[8];
        authored_glyph((char)c, g);
        m.put(TEXT, (uint16_t)(FONT_GLYPHS + 8 * (c - 0x20)), std::vector<uint8_t>(g, g + 8));
    }
    // Messages 1-$14 (the numbers the scripts and the shop use).
    std::vector<uint8_t> all;
    for (int n = 1; n <= 0x14; n++) {
        std::vector<uint8_t> v;
        if (n == AUTH_TALK_MESSAGE)
            v = msg("WELCOME TO THE\nROAD STRANGER|A BLADE FOR YOU\nTAKE IT YES NO");
        else if (n == 3)
            v = msg("NOT ENOUGH");
        else if (n == 6)
            v = msg("NO SALE");
        else if (n == 0x14)
            v = msg("BUY SOMETHING");
        else
            v = msg("HM");
        all.insert(all.end(), v.begin(), v.end());
    }
    m.put(TEXT, MESSAGE_LIST, all);
}

// ---------------------------------------------------------------------------
// The mantra screen (bank 12): messages, palette, grid and entry lines
// ---------------------------------------------------------------------------

constexpr uint16_t PW_MESSAGE_LO = 0x91B8, PW_MESSAGE_HI = 0x91BB, PW_PROMPT = 0x91EC, PW_PALETTE = 0x9204,
                   PW_GRID_ROWS = 0x9224, PW_LINE_LO = 0x92C6, PW_LINE_HI = 0x92C8, PW_GRID_CODES = 0x943C;
constexpr uint16_t PW_ERROR_A = 0x91BE, PW_ERROR_B = 0x91D5;  // 23 bytes each, before the prompt

// A 23-tile message line: the text, padded with spaces.
std::vector<uint8_t> line23(const std::string& t) {
    std::string s = t;
    s.resize(23, ' ');
    return std::vector<uint8_t>(s.begin(), s.end());
}

void put_password(Image& m) {
    m.put(SCREENS, PW_MESSAGE_LO, {PW_ERROR_A & 0xFF, PW_ERROR_B & 0xFF, PW_PROMPT & 0xFF});
    m.put(SCREENS, PW_MESSAGE_HI, {PW_ERROR_A >> 8, PW_ERROR_B >> 8, PW_PROMPT >> 8});
    m.put(SCREENS, PW_ERROR_A, line23("WRONG MANTRA"));
    m.put(SCREENS, PW_ERROR_B, line23("PRESS A"));
    std::vector<uint8_t> prompt = line23("ENTER THE MANTRA");
    prompt.push_back(0);
    m.put(SCREENS, PW_PROMPT, prompt);
    for (int p = 0; p < 8; p++) m.put(SCREENS, (uint16_t)(PW_PALETTE + 4 * p), {0x0F, 0x30, 0x16, 0x2A});
    // Six grid rows from row 12, column 3, two nametable rows apart: a cell
    // every second tile (the bottom row's cells four tiles apart).
    for (int r = 0; r < 6; r++) {
        uint16_t ppu = (uint16_t)(0x2183 + 0x40 * r);
        std::vector<uint8_t> rec = {(uint8_t)(ppu >> 8), (uint8_t)ppu};
        std::vector<uint8_t> tiles(25, 0x20);
        const char* words[4] = {">", "<", "DEL", "END"};
        for (int c = 0; c < 13; c++) {
            uint8_t code = authored_mantra_cell(r, c);
            if (r < 5 && code < 64) tiles[2 * c] = (uint8_t)authored_mantra_char(code);
            if (r == 5 && code >= 0x80 && code <= 0x83)
                for (size_t k = 0; k < strlen(words[code - 0x80]); k++) tiles[4 * c + k] = (uint8_t)words[code - 0x80][k];
        }
        rec.insert(rec.end(), tiles.begin(), tiles.end());
        m.put(SCREENS, (uint16_t)(PW_GRID_ROWS + 27 * r), rec);
    }
    m.put(SCREENS, PW_LINE_LO, {0x28, 0x48});
    m.put(SCREENS, PW_LINE_HI, {0x21, 0x21});
    for (int r = 0; r < 6; r++)
        for (int c = 0; c < 13; c++) m.at(SCREENS, (uint16_t)(PW_GRID_CODES + 13 * r + c)) = authored_mantra_cell(r, c);
}

}  // namespace

void authored_glyph(char c, uint8_t out[8]) {
    memset(out, 0, 8);
    const char* comma[5] = {"...", "...", "...", ".#.", "#.."};
    const char* question[5] = {"##.", "..#", ".#.", "...", ".#."};
    const char* const* rows = c == ',' ? comma : c == '?' ? question : nullptr;
    char up = c >= 'a' && c <= 'z' ? (char)(c - 32) : c;
    for (const Glyph& g : FONT)
        if (g.ch == up) rows = g.rows;
    if (!rows) return;
    int top = c >= 'a' && c <= 'z' ? 3 : 1;
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 3; x++)
            if (rows[y][x] == '#') out[top + y] |= (uint8_t)(0xC0 >> (1 + 2 * x));
}

uint8_t authored_mantra_cell(int row, int col) {
    if (row < 5) {
        int k = 13 * row + col;
        return k < 64 ? (uint8_t)k : 0xFF;
    }
    return col < 4 ? (uint8_t)(0x80 + col) : 0xFF;
}

char authored_mantra_char(int code) {
    return code < 26 ? (char)('A' + code) : code < 52 ? (char)('a' + code - 26) : code < 62 ? (char)('0' + code - 52)
                                                                                       : code == 62 ? ',' : '?';
}

std::vector<uint8_t> authored_ines() { return flow_ines(authored_image()); }

FlowImage authored_image() {
    Image m{flow_image()};
    put_sound(m);
    put_metasprites(m);
    put_palettes(m);
    put_title(m);
    put_scenes(m);
    put_play_tiles(m);
    put_world(m);
    put_objects(m);
    put_scripts(m);
    put_password(m);
    return m.im;
}
