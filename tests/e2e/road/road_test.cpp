// The road: the built program plays the authored cartridge from the title
// screen on, driven by an input script, and is checked at named
// checkpoints against RAM dumps, screenshots (decoded here with zlib, not
// by the program) and hashes of those pictures, and its audio output (SDL's
// disk driver writes every sample the program queues).
//
// One run serves all checkpoint tests: the suite's set-up writes the
// cartridge and the script, runs TarnwickGame once and parses what it left;
// then it starts the program a second time, from power-on, to type the
// mantra that the first run showed on the mantra screen. ctest runs this
// executable as one entry (tests/e2e/road/CMakeLists.txt), so both runs are
// made once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/ram.h"
#include "kit/authored_cart.h"
#include "kit/cartridge.h"
#include "kit/loopback.h"
#include "kit/road_picture.h"
#include "kit/road_script.h"

namespace {

// ---------------------------------------------------------------------------
// The script and its results
// ---------------------------------------------------------------------------

using road::decode_png;
using road::ENEMY_HOME_X;
using road::ENEMY_SLOT;
using road::PATROL_LEFT_X;
using road::Picture;
using road::read_mantra;
using road::walk_to;

// Checkpoint names in road order.
const char* const CHECKPOINTS[] = {"title",    "title_again", "opening",  "new_game", "next_room", "building",
                                   "question", "given",       "shop_list", "bought",    "dying",
                                   "continued", "left_building", "menu", "equipped", "guard", "patrol", "hit", "struck",
                                   "collected", "mantra"};

struct Checkpoint {
    bool reached = false;
    std::vector<uint8_t> ram = std::vector<uint8_t>(0x800, 0);
    Picture shot;
};

struct RoadRun {
    bool ran = false;
    std::string why;  // why the run could not be made
    TkRun run{};
    // The restart: a second run from power-on that types the mantra read
    // from the first run's picture on the mantra screen.
    TkRun restart{};
    std::vector<int> mantra;  // the codes typed
    std::map<std::string, Checkpoint> cp;
    std::vector<int16_t> audio;
};

RoadRun s_road;


// A script whose checkpoints write a marker line, the whole work RAM and a
// screenshot into dir.
road::Script checked_script(const std::string& dir) {
    road::Script s;
    s.mark = [dir](road::Script& s, const std::string& name) {
        s.line("LOG CHECKPOINT " + name);
        for (int page = 0; page < 8; page++) s.line("DUMP_RAM 0x" + std::to_string(page) + "00 00");
        s.line("SCREENSHOT " + dir + "/" + name + ".png");
    };
    return s;
}

std::string road_script(const std::string& dir) {
    road::Script s = checked_script(dir);
    road::road_moves(s);
    return s.text.str();
}

std::vector<uint8_t> hex_bytes(const std::string& s) {
    std::vector<uint8_t> v;
    std::istringstream in(s);
    std::string tok;
    while (in >> tok) v.push_back((uint8_t)strtoul(tok.c_str(), nullptr, 16));
    return v;
}

// Parses "[Script] CHECKPOINT name" markers and the DUMP_RAM blocks after
// each (lines "  $ADR: XX XX ...").
void parse_output(RoadRun& r, const std::string& out, const std::string& dir) {
    std::istringstream in(out);
    std::string line;
    Checkpoint* cur = nullptr;
    while (std::getline(in, line)) {
        const std::string mark = "[Script] CHECKPOINT ";
        if (line.rfind(mark, 0) == 0) {
            std::string name = line.substr(mark.size());
            cur = &r.cp[name];
            cur->reached = true;
            cur->shot = decode_png(tk_read_file(dir + "/" + name + ".png"));
            continue;
        }
        if (cur && line.size() > 8 && line.rfind("  $", 0) == 0 && line[6] == ':') {
            unsigned addr = (unsigned)strtoul(line.substr(3, 3).c_str(), nullptr, 16);
            std::vector<uint8_t> b = hex_bytes(line.substr(7));
            for (size_t i = 0; i < b.size() && addr + i < 0x800; i++) cur->ram[addr + i] = b[i];
        }
    }
}

void make_road();

class Road : public ::testing::Test {
protected:
    static void SetUpTestSuite() { make_road(); }

    void SetUp() override {
        TK_REQUIRE_BUILT(s_road.ran, s_road.why);
    }

    // The checkpoint, or a skip when the road never got there.
    const Checkpoint& reach(const char* name) {
        static const Checkpoint none;
        auto it = s_road.cp.find(name);
        if (it == s_road.cp.end() || !it->second.reached) {
            ADD_FAILURE() << "checkpoint " << name << " not reached\n" << s_road.run.err;
            return none;
        }
        EXPECT_TRUE(it->second.shot.ok()) << "screenshot of " << name << " not readable";
        return it->second;
    }
};

// The cursors' arrow (one column lit in its top and bottom rows, four in
// its middle two) in one colour with its top-left pixel at (x, y): each
// row's lit run is that colour and the pixel after the run is not.
bool arrow_at(const Picture& p, int x, int y) {
    static const int run[8] = {1, 2, 3, 4, 4, 3, 2, 1};
    if (x < 0 || y < 0 || x + 5 > p.w || y + 8 > p.h) return false;
    const uint8_t* c = p.at(x, y);
    for (int r = 0; r < 8; r++) {
        for (int k = 0; k < run[r]; k++)
            if (memcmp(p.at(x + k, y + r), c, 3) != 0) return false;
        if (memcmp(p.at(x + run[r], y + r), c, 3) == 0) return false;
    }
    return true;
}

// The arrow of a metasprite drawn at (x, y): the renderer places it $20
// lower (the status bar's rows) and a sprite shows one line below its
// y; its top-left pixel is searched a few pixels around there.
bool arrow_near(const Picture& p, int x, int y) {
    for (int dy = -3; dy <= 3; dy++)
        for (int dx = -3; dx <= 3; dx++)
            if (arrow_at(p, x + dx, y + 0x21 + dy)) return true;
    return false;
}

// Bytes of the RAM dump, by the game's names.
uint8_t ram(const Checkpoint& c, uint16_t addr) { return c.ram[addr & 0x7FF]; }

// The NES colour of a screen pixel is known only through the program's
// palette; the checks compare pixels with each other and with brightness.
bool is_dark(const Picture& p, int x, int y) { return p.brightness(x, y) < 120; }

TEST_F(Road, TheRunEndsThroughTheScriptWithoutDispatchMisses) {
    EXPECT_FALSE(s_road.run.timed_out);
    EXPECT_EQ(s_road.run.exit_code, 0) << s_road.run.err;
    EXPECT_EQ(s_road.run.err.find("[Dispatch] MISS"), std::string::npos) << s_road.run.err;
    EXPECT_EQ(s_road.run.err.find("runtime error"), std::string::npos) << s_road.run.err;  // sanitizer builds
    EXPECT_EQ(s_road.run.err.find("Sanitizer"), std::string::npos) << s_road.run.err;
    EXPECT_EQ(s_road.run.err.find("WATCHDOG"), std::string::npos) << s_road.run.err;
    EXPECT_EQ(s_road.run.out.find("TIMEOUT"), std::string::npos);
    EXPECT_EQ(s_road.run.err.find("TIMEOUT"), std::string::npos) << s_road.run.err;
    for (const char* name : CHECKPOINTS) EXPECT_TRUE(s_road.cp[name].reached) << name;
}

TEST_F(Road, TitleScreenShowsThePictureTheStringsAndTheCursor) {
    const Checkpoint& c = reach("title");
    if (!c.shot.ok()) return;
    EXPECT_EQ(ram(c, TITLE_CURSOR), 0);
    EXPECT_EQ(ram(c, MUSIC_REQUEST), 0x80 | AUTH_TITLE_SONG) << "the title song, taken by the driver";
    EXPECT_EQ(ram(c, NMI_DISPLAY_ON), 1);
    const Picture& p = c.shot;
    // The picture: rows 2-17, columns 2-29 of blocks in three colours that
    // repeat every three blocks along a row; rows 0-1 and the borders clear.
    for (int row = 2; row < 18; row++)
        for (int col = 2; col < 30; col++) {
            int x = col * 8 + 4, y = row * 8 + 4;
            ASSERT_TRUE(p.same_colour(col * 8, row * 8, col * 8 + 8, row * 8 + 8)) << row << "," << col;
            if (col + 3 < 30) {
                EXPECT_EQ(memcmp(p.at(x, y), p.at(x + 24, y), 3), 0) << row << "," << col;
            }
            if (col + 1 < 30) {
                EXPECT_NE(memcmp(p.at(x, y), p.at(x + 8, y), 3), 0) << row << "," << col;
            }
        }
    EXPECT_TRUE(p.same_colour(0, 0, 256, 16));
    EXPECT_TRUE(p.same_colour(0, 16, 16, 144));
    // String 1 ("NEW") on row 20 from column 8: lit pixels in its three
    // cells, none in the cells before it.
    int y0 = AUTH_TITLE_STRING_ROW * 8;
    EXPECT_EQ(p.colours(AUTH_TITLE_STRING1_COL * 8, y0, AUTH_TITLE_STRING1_COL * 8 + 24, y0 + 8), 2);
    EXPECT_TRUE(p.same_colour(0, y0, AUTH_TITLE_STRING1_COL * 8 - 16, y0 + 8));
    // The cursor: the arrow beside the first choice (x from the cursor
    // table's byte $38, y $7E), none beside the second ($78).
    EXPECT_TRUE(arrow_near(p, 0x38, 0x7E)) << "no cursor at the first choice";

    EXPECT_FALSE(arrow_near(p, 0x78, 0x7E)) << "a cursor at the second choice";
}

TEST_F(Road, TitleScreenHoldsStillWhileItWaitsForStart) {
    const Checkpoint& a = reach("title");
    const Checkpoint& b = reach("title_again");
    if (!a.shot.ok() || !b.shot.ok()) return;
    EXPECT_EQ(a.shot.hash(), b.shot.hash());
    EXPECT_NE(ram(a, FRAME_COUNTER), ram(b, FRAME_COUNTER)) << "frames went on";
}

TEST_F(Road, StartPlaysTheOpeningScene) {
    const Checkpoint& t = reach("title");
    const Checkpoint& c = reach("opening");
    if (!c.shot.ok() || !t.shot.ok()) return;
    EXPECT_NE(c.shot.hash(), t.shot.hash());
    EXPECT_EQ(ram(c, MUSIC_REQUEST) & 0x7F, 0) << "no music in the opening";
    // The opening's picture: a band of blocks on rows 20-23, dark above.
    EXPECT_TRUE(is_dark(c.shot, 8, 40));
    EXPECT_GE(c.shot.colours(0, 160, 256, 192), 3);
    EXPECT_LE(c.shot.colours(0, 16, 256, 120), 2) << "only the scene's sprite above the band";
}

TEST_F(Road, NewGameStartsInTheFirstRoomWithItsSong) {
    const Checkpoint& c = reach("new_game");
    if (!c.shot.ok()) return;
    EXPECT_EQ(ram(c, MAP_AREA), 0);
    EXPECT_EQ(ram(c, MAP_SCREEN), 0);
    EXPECT_EQ(ram(c, PLAYER_LIFE), 0x10);
    EXPECT_EQ(ram(c, PLAYER_X), 0x10);
    EXPECT_EQ(ram(c, MUSIC_REQUEST), 0x80 | AUTH_START_AREA_SONG);
    // The room: ground from its floor row down, one colour; open sky above
    // it; the player's sprite (three colours) standing on the ground near
    // the left edge.
    int floor_y = 32 + AUTH_FLOOR_ROW * 16;
    EXPECT_TRUE(c.shot.same_colour(64, floor_y + 1, 256, 240));
    EXPECT_FALSE(is_dark(c.shot, 128, floor_y + 4));
    EXPECT_TRUE(c.shot.same_colour(64, 60, 256, floor_y));
    EXPECT_GE(c.shot.colours(0, floor_y - 32, 64, floor_y), 4) << "the player";
}

TEST_F(Road, WalkingRightScrollsIntoTheNextRoom) {
    const Checkpoint& a = reach("new_game");
    const Checkpoint& c = reach("next_room");
    if (!c.shot.ok()) return;
    EXPECT_EQ(ram(c, MAP_SCREEN), AUTH_DOOR_ROOM);
    EXPECT_EQ(ram(c, MAP_AREA), 0);
    EXPECT_NE(ram(c, 0x009F), ram(a, 0x009F)) << "player_x_hi counts the rooms to the right";
    EXPECT_GE(ram(c, 0x0054), 4) << "the scroll has ended";
    // The building's wall of bricks and its door are on screen now.
    int door_x = AUTH_DOOR_COL * 16, door_y = 32 + AUTH_DOOR_ROW * 16;
    EXPECT_TRUE(c.shot.same_colour(door_x, door_y, door_x + 16, door_y + 32));
    EXPECT_FALSE(is_dark(c.shot, door_x + 8, door_y + 8));
    EXPECT_GE(c.shot.colours(door_x - 32, door_y - 32, door_x, door_y), 2) << "bricks";
}

TEST_F(Road, UpAtTheDoorEntersTheBuilding) {
    const Checkpoint& c = reach("building");
    if (!c.shot.ok()) return;
    EXPECT_EQ(ram(c, MAP_AREA), 4);
    EXPECT_EQ(ram(c, PLAYER_Y), AUTH_BUILDING_ENTER & 0xF0);
    EXPECT_EQ(ram(c, PLAYER_X), (AUTH_BUILDING_ENTER & 0x0F) << 4);
    EXPECT_EQ(ram(c, MUSIC_REQUEST), 0x80 | AUTH_BUILDING_SONG);
    // Walls of brick at both sides of the room.
    int y = 32 + 4 * 16;
    EXPECT_GE(c.shot.colours(0, y, 16, y + 16), 2);
    EXPECT_GE(c.shot.colours(240, y, 256, y + 16), 2);
    EXPECT_TRUE(c.shot.same_colour(64, y, 200, y + 16)) << "open room between them";
}

// The text window of the event scripts: 20 x 8 tiles at column 10, row 6
// (the player stands low in the room), the text from column 12, row 8.
constexpr int WIN_X = 10 * 8, WIN_Y = 6 * 8, TEXT_X = 12 * 8, TEXT_Y = 8 * 8;

TEST_F(Road, UpBesideThePersonAsksTheQuestionInTheTextWindow) {
    const Checkpoint& b = reach("building");
    const Checkpoint& c = reach("question");
    if (!c.shot.ok() || !b.shot.ok()) return;
    EXPECT_EQ(ram(c, MSG_ACTIVE), AUTH_TALK_MESSAGE);
    EXPECT_EQ(ram(c, TEXT_WAIT), 0xFF) << "the first page is full and waits for A";
    EXPECT_EQ(ram(c, 0x0200), AUTH_TALK_SCRIPT) << "event_script_number";
    // The window's frame stands where the room was open before; its first
    // two text rows hold glyphs (two colours), its last two are empty.
    EXPECT_TRUE(b.shot.same_colour(WIN_X + 8, WIN_Y + 8, WIN_X + 152, WIN_Y + 56));
    EXPECT_FALSE(c.shot.same_colour(WIN_X, WIN_Y, WIN_X + 160, WIN_Y + 8)) << "the frame";
    EXPECT_EQ(c.shot.colours(TEXT_X, TEXT_Y, TEXT_X + 128, TEXT_Y + 8), 2);
    EXPECT_EQ(c.shot.colours(TEXT_X, TEXT_Y + 8, TEXT_X + 128, TEXT_Y + 16), 2);
    EXPECT_TRUE(c.shot.same_colour(TEXT_X, TEXT_Y + 16, TEXT_X + 128, TEXT_Y + 32));
}

TEST_F(Road, YesGivesTheBladeAndTheMoney) {
    const Checkpoint& q = reach("question");
    const Checkpoint& c = reach("given");
    if (!c.shot.ok()) return;
    EXPECT_EQ(ram(q, INV_COUNT), 0);
    EXPECT_EQ(ram(c, INV_COUNT), 1) << "one weapon";
    EXPECT_EQ(ram(c, INV_LISTS), AUTH_GIFT_ITEM & 0x1F);
    EXPECT_EQ(ram(c, MONEY) | ram(c, MONEY + 1) << 8 | ram(c, MONEY + 2) << 16, AUTH_GIFT_MONEY);
    EXPECT_EQ(ram(c, MSG_ACTIVE), 0);
}

TEST_F(Road, TheShopListsItsOfferAndCountsThePriceOff) {
    const Checkpoint& l = reach("shop_list");
    const Checkpoint& c = reach("bought");
    if (!c.shot.ok() || !l.shot.ok()) return;
    // The list window (column 10, row 8, 20 x 20 tiles) over the room: the
    // entry's icon (three colours) at column 12, row 10.
    EXPECT_GE(l.shot.colours(12 * 8, 10 * 8, 14 * 8, 12 * 8), 3) << "the icon";
    EXPECT_GE(l.shot.colours(15 * 8, 10 * 8, 23 * 8, 11 * 8), 2) << "the name";
    EXPECT_EQ(ram(l, MONEY), AUTH_GIFT_MONEY);
    EXPECT_EQ(ram(c, MONEY), AUTH_GIFT_MONEY - AUTH_SHOP_PRICE);
    EXPECT_EQ(ram(c, MONEY + 1), 0);
    EXPECT_EQ(ram(c, INV_COUNT + 1), 1) << "one armour";
    EXPECT_EQ(ram(c, INV_LISTS + 4), AUTH_SHOP_ITEM & 0x1F);
    EXPECT_NE(l.shot.hash(), c.shot.hash());
    // The list window is gone again: the room between the walls is open.
    EXPECT_TRUE(c.shot.same_colour(64, 64, 200, 96));
}

TEST_F(Road, TheHazardHurtsUntilThePlayerDies) {
    const Checkpoint& b = reach("bought");
    const Checkpoint& c = reach("dying");
    if (!c.shot.ok()) return;
    EXPECT_EQ(ram(b, PLAYER_LIFE), 0x10);
    EXPECT_EQ(ram(c, PLAYER_LIFE), 0);
    EXPECT_EQ(ram(c, SOUND_ARG_TMP), 0x16) << "the death's sound effect was the last asked for";
    EXPECT_EQ(ram(c, MUSIC_REQUEST), 0) << "the song stops";
    EXPECT_EQ(ram(c, MAP_AREA), 4) << "where the player fell";
}

TEST_F(Road, TheContinueStartsInsideTheBuildingWithFullMeters) {
    const Checkpoint& c = reach("continued");
    if (!c.shot.ok()) return;
    EXPECT_EQ(ram(c, MAP_AREA), 4);
    EXPECT_EQ(ram(c, MAP_SCREEN), 1) << "the spawn point's building screen";
    EXPECT_EQ(ram(c, PLAYER_LIFE), 0x50);
    EXPECT_EQ(ram(c, MAGIC_POINTS), 0x50);
    EXPECT_EQ(ram(c, MONEY), 0) << "set from the level table (all levels 0 in our cartridge)";
    EXPECT_EQ(ram(c, RETURN_POINT), 0) << "the spawn point's area is the way out";
    EXPECT_EQ(ram(c, RETURN_POINT + 1), AUTH_DOOR_ROOM);
    EXPECT_EQ(ram(c, INV_COUNT), 1) << "the blade is kept";
    // The building's walls again, and the player's sprite in it.
    EXPECT_GE(c.shot.colours(0, 96, 16, 112), 2);
    EXPECT_GE(c.shot.colours(16, 32 + AUTH_FLOOR_ROW * 16 - 32, 240, 32 + AUTH_FLOOR_ROW * 16), 4) << "the player";
}

TEST_F(Road, TheBuildingsDoorLeadsBackToTheStartArea) {
    const Checkpoint& c = reach("left_building");
    if (!c.shot.ok()) return;
    EXPECT_EQ(ram(c, MAP_AREA), 0);
    EXPECT_EQ(ram(c, MAP_SCREEN), AUTH_DOOR_ROOM);
    // The way out after a continue plays the continue's music ($0E): the
    // door code keeps music_cur as music_saved before it leaves.
    EXPECT_EQ(ram(c, MUSIC_REQUEST), 0x80 | 0x0E);
    // The same picture of the door's room as on the way in, beside the
    // player: the door, the brick wall right of it, the ground.
    const Checkpoint& a = reach("next_room");
    int door_x = AUTH_DOOR_COL * 16, door_y = 32 + AUTH_DOOR_ROW * 16;
    for (int y = door_y - 32; y < 240; y += 4)
        for (int x = door_x; x < door_x + 40; x += 4)
            ASSERT_EQ(memcmp(a.shot.at(x, y), c.shot.at(x, y), 3), 0) << x << "," << y;
}

TEST_F(Road, SelectOpensTheMenuWithItsSixEntries) {
    const Checkpoint& c = reach("menu");
    if (!c.shot.ok()) return;
    // The main window: column 2, row 6, 10 x 14 tiles; its entries from
    // column 4 on rows 8, 10, ..., 18, each with lit glyph pixels, the rows
    // between them empty.
    for (int e = 0; e < 6; e++) {
        int y = (8 + 2 * e) * 8;
        EXPECT_EQ(c.shot.colours(4 * 8, y, 10 * 8, y + 8), 2) << "entry " << e;
        if (e < 5) {
            EXPECT_TRUE(c.shot.same_colour(4 * 8, y + 8, 10 * 8, y + 16)) << "below entry " << e;
        }
    }
    EXPECT_EQ(ram(c, 0x021F), 6) << "menu_count";
    EXPECT_EQ(ram(c, 0x021E), 0) << "menu_cursor";
}

TEST_F(Road, ChoosingTheBladeEquipsIt) {
    const Checkpoint& m = reach("menu");
    const Checkpoint& c = reach("equipped");
    if (!c.shot.ok()) return;
    EXPECT_EQ(ram(m, SEL_WEAPON), 0xFF);
    EXPECT_EQ(ram(c, SEL_WEAPON), AUTH_GIFT_ITEM & 0x1F);
    EXPECT_EQ(ram(c, WEAPON_SHOWN), AUTH_GIFT_ITEM & 0x1F);
    EXPECT_EQ(ram(c, INV_COUNT), 0) << "the blade left the list for the hand";
    // The menu is gone: the room is back around the door.
    const Checkpoint& a = reach("next_room");
    int door_x = AUTH_DOOR_COL * 16, door_y = 32 + AUTH_DOOR_ROW * 16;
    EXPECT_EQ(memcmp(a.shot.at(door_x + 8, door_y + 8), c.shot.at(door_x + 8, door_y + 8), 3), 0);
    EXPECT_TRUE(c.shot.same_colour(16, 48, 80, 144));
}

// Slots of the object system: types (RAM $02CC) and x positions ($00BA).
int count_type(const Checkpoint& c, uint8_t type) {
    int n = 0;
    for (int s = 0; s < 8; s++) n += ram(c, (uint16_t)(0x02CC + s)) == type;
    return n;
}

TEST_F(Road, TheEnemyPatrolsBeforeTheFight) {
    const Checkpoint& g = reach("guard");
    const Checkpoint& p = reach("patrol");
    if (!g.shot.ok() || !p.shot.ok()) return;
    EXPECT_EQ(count_type(g, AUTH_ENEMY_TYPE), 1);
    ASSERT_EQ(ram(g, (uint16_t)(OBJ_TYPE + ENEMY_SLOT)), AUTH_ENEMY_TYPE) << "the enemy's slot";
    EXPECT_EQ(count_type(g, 2), 0);
    // It walks (its x changes), on the floor, inside its patrol, out of the
    // player's reach for contact.
    int gx = ram(g, (uint16_t)(OBJ_X + ENEMY_SLOT)), px = ram(p, (uint16_t)(OBJ_X + ENEMY_SLOT));
    EXPECT_NE(gx, px) << "it walks";
    for (const Checkpoint* c : {&g, &p}) {
        int x = ram(*c, (uint16_t)(OBJ_X + ENEMY_SLOT));
        EXPECT_GE(x, PATROL_LEFT_X);
        EXPECT_LE(x, ENEMY_HOME_X);
        EXPECT_EQ(ram(*c, (uint16_t)(OBJ_Y + ENEMY_SLOT)), AUTH_ENEMY_POS & 0xF0) << "on the floor";
        EXPECT_EQ(ram(*c, (uint16_t)(OBJ_HP + ENEMY_SLOT)), AUTH_ENEMY_HP) << "untouched";
        EXPECT_EQ(ram(*c, PLAYER_LIFE), ram(g, PLAYER_LIFE)) << "no contact";
    }
    // Its figure (three colours) where it stands in each picture, and the
    // pictures differ.
    int ey = 32 + (AUTH_ENEMY_POS & 0xF0);
    EXPECT_GE(g.shot.colours(gx, ey, gx + 16, ey + 16), 3);
    EXPECT_GE(p.shot.colours(px, ey, px + 16, ey + 16), 3);
    EXPECT_NE(g.shot.hash(), p.shot.hash());
}

TEST_F(Road, TheBladeFellsTheEnemyAndItLeavesItsMoney) {
    const Checkpoint& p = reach("patrol");
    const Checkpoint& h = reach("hit");
    const Checkpoint& c = reach("struck");
    if (!c.shot.ok() || !h.shot.ok()) return;
    // The first hit: still standing, no hit points left, hurt and pushed
    // the way the player faces.
    EXPECT_EQ(ram(h, (uint16_t)(OBJ_TYPE + ENEMY_SLOT)), AUTH_ENEMY_TYPE) << "the first hit does not fell it";
    EXPECT_EQ(ram(h, (uint16_t)(OBJ_HP + ENEMY_SLOT)), AUTH_ENEMY_HP - AUTH_BLADE_DAMAGE);
    EXPECT_NE(ram(h, (uint16_t)(OBJ_HURT_TIMER + ENEMY_SLOT)), 0);
    EXPECT_EQ(ram(h, (uint16_t)(OBJ_FLAGS + ENEMY_SLOT)) & 1, 1) << "pushed right";
    EXPECT_NE(ram(h, PLAYER_STATE) & 0x40, 0) << "the player faces right";
    // The second: felled, turned into the dropping type, money left where it fell.
    EXPECT_EQ(count_type(c, AUTH_ENEMY_TYPE), 0) << "felled";
    EXPECT_GE(count_type(c, 2), 1) << "money pick-ups dropped";
    int fell = ram(c, (uint16_t)(OBJ_X + ENEMY_SLOT));
    EXPECT_EQ(ram(c, (uint16_t)(OBJ_TYPE + ENEMY_SLOT)), 0x13) << "the felled enemy drops its money";
    EXPECT_GT(fell, ram(p, (uint16_t)(OBJ_X + ENEMY_SLOT))) << "pushed away by the hits";
    for (int s = 0; s < 8; s++)
        if (ram(c, (uint16_t)(OBJ_TYPE + s)) == 2) {
            EXPECT_EQ(ram(c, (uint16_t)(OBJ_X + s)), fell) << "where the enemy fell";
            EXPECT_EQ(ram(c, (uint16_t)(OBJ_PARAM + s)), AUTH_DROP_MONEY) << "the drop's amount";
        }
    EXPECT_EQ(ram(c, WEAPON_SHOWN), AUTH_GIFT_ITEM & 0x1F);
    EXPECT_NE(h.shot.hash(), c.shot.hash());
}

TEST_F(Road, WalkingOverTheDropsAddsTheirMoney) {
    const Checkpoint& s = reach("struck");
    const Checkpoint& c = reach("collected");
    if (!c.shot.ok()) return;
    int drops = count_type(s, 2);  // dropped so far; the fallen enemy may drop more
    EXPECT_EQ(count_type(c, 2), 0) << "all picked up";
    int before = ram(s, MONEY), after = ram(c, MONEY);
    EXPECT_GE(after - before, drops * AUTH_DROP_MONEY);
    EXPECT_EQ((after - before) % AUTH_DROP_MONEY, 0);
}

struct Bits {
    std::vector<int> codes;
    size_t pos = 0;
    int take(int n) {
        int v = 0;
        for (int i = 0; i < n; i++, pos++) {
            size_t k = pos / 6;
            int bit = k < codes.size() ? codes[k] >> (5 - (int)(pos % 6)) & 1 : 0;
            v = v << 1 | bit;
        }
        return v;
    }
};

TEST_F(Road, TheSignShowsTheMantraOfTheGameAsItStands) {
    const Checkpoint& c = reach("mantra");
    if (!c.shot.ok()) return;
    std::vector<int> codes = read_mantra(c.shot);
    ASSERT_GE(codes.size(), 10u) << "a mantra has 10 to 25 characters";
    ASSERT_LE(codes.size(), 25u);
    // The stream as the codec lays it out, field by field, against the RAM
    // of the game it was made from.
    Bits b;
    b.codes = codes;
    b.take(8);  // check byte
    EXPECT_EQ(b.take(5), (int)codes.size()) << "the character count";
    EXPECT_EQ(b.take(3), ram(c, SPAWN_POINT) & 7);
    EXPECT_EQ(b.take(4), ram(c, TITLE_INDEX) & 15);
    EXPECT_EQ(b.take(8), ram(c, 0x042C));
    EXPECT_EQ(b.take(8), ram(c, 0x042D));
    const int sel_width[5] = {2, 2, 2, 3, 5};
    for (int k = 0; k < 5; k++) {
        uint8_t sel = ram(c, (uint16_t)(SEL_WEAPON + k));
        int present = b.take(1);
        EXPECT_EQ(present, sel == 0xFF ? 0 : 1) << "selection " << k;
        if (present) {
            EXPECT_EQ(b.take(sel_width[k]), sel & ((1 << sel_width[k]) - 1)) << "selection " << k;
        }
    }
    const int count_width[5] = {3, 3, 3, 3, 4}, entry_width[5] = {2, 2, 2, 3, 5};
    const uint16_t list[5] = {0x039D, 0x03A1, 0x03A5, 0x03A9, 0x03AD};
    for (int k = 0; k < 5; k++) {
        int n = b.take(count_width[k]);
        EXPECT_EQ(n, ram(c, (uint16_t)(INV_COUNT + k))) << "list " << k;
        for (int i = 0; i < n; i++) EXPECT_EQ(b.take(entry_width[k]), ram(c, (uint16_t)(list[k] + i))) << k << "/" << i;
    }
    EXPECT_LE(b.pos, codes.size() * 6) << "the fields fit the characters";
    EXPECT_GT(b.pos + 6 + 8, codes.size() * 6) << "no more characters than needed (byte padding aside)";
    // What the game holds now: the blade in hand, the coat in the list.
    EXPECT_EQ(ram(c, SEL_WEAPON), AUTH_GIFT_ITEM & 0x1F);
    EXPECT_EQ(ram(c, INV_COUNT + 1), 1);
}

// ---------------------------------------------------------------------------
// The restart: the mantra typed on the mantra screen
// ---------------------------------------------------------------------------

// From power-on: Select on the title moves the cursor to the second choice,
// Start opens the mantra screen; each character is walked to and taken
// with A, the end cell ends the entry; the accepted mantra starts play.
std::string restart_script(const std::string& dir, const std::vector<int>& codes) {
    road::Script s = checked_script(dir);
    auto tap = [&](const char* button) {
        s.line(std::string("HOLD ") + button);
        s.wait(3);
        s.line(std::string("RELEASE ") + button);
        s.wait(3);
    };
    const char* dir_button[4] = {"RIGHT", "LEFT", "DOWN", "UP"};
    s.line("TURBO ON");
    s.wait(60);
    tap("SELECT");
    s.wait(5);
    s.checkpoint("title_second_choice");
    tap("START");
    s.wait_ram(MANTRA_CAPACITY, 0x20);
    s.wait(20);
    s.checkpoint("mantra_screen");
    int row = 0, col = 0;
    for (int code : codes) {
        for (int d : walk_to((uint8_t)code, row, col)) tap(dir_button[d]);
        tap("A");
    }
    s.wait(10);
    s.checkpoint("mantra_typed");
    for (int d : walk_to(0x83, row, col)) tap(dir_button[d]);
    tap("A");
    s.wait_ram(MAP_AREA, 0x04);
    s.wait(60);
    s.checkpoint("restored");
    s.line("EXIT 0");
    return s.text.str();
}

TEST_F(Road, TheMantraEnteredOnThePasswordScreenRestoresTheGame) {
    const Checkpoint& m = reach("mantra");
    if (!m.shot.ok()) return;
    ASSERT_GE(s_road.mantra.size(), 10u) << "no mantra read from the sign's picture";
    EXPECT_FALSE(s_road.restart.timed_out);
    EXPECT_EQ(s_road.restart.exit_code, 0) << s_road.restart.err;
    EXPECT_EQ(s_road.restart.err.find("[Dispatch] MISS"), std::string::npos) << s_road.restart.err;
    EXPECT_EQ(s_road.restart.err.find("Sanitizer"), std::string::npos) << s_road.restart.err;
    EXPECT_EQ(s_road.restart.err.find("runtime error"), std::string::npos) << s_road.restart.err;
    EXPECT_EQ(s_road.restart.err.find("TIMEOUT"), std::string::npos) << s_road.restart.err;

    const Checkpoint& t = reach("title_second_choice");
    EXPECT_EQ(ram(t, TITLE_CURSOR), 1) << "Select moved the title's cursor";
    if (t.shot.ok()) {
        EXPECT_TRUE(arrow_near(t.shot, 0x78, 0x7E)) << "the cursor beside the second choice";
        EXPECT_FALSE(arrow_near(t.shot, 0x38, 0x7E)) << "and no longer beside the first";
    }
    const Checkpoint& e = reach("mantra_screen");
    EXPECT_EQ(ram(e, MANTRA_COUNT), 0);
    EXPECT_EQ(ram(e, MANTRA_ENTRY), 0xFF);
    // The grid cursor on the first cell: x $20, y $55.
    if (e.shot.ok()) {
        EXPECT_TRUE(arrow_near(e.shot, 0x20, 0x55)) << "the grid cursor";
    }
    // The entry as typed: every code in its slot, the rest empty; its
    // characters on the entry line.
    const Checkpoint& c = reach("mantra_typed");
    ASSERT_EQ(ram(c, MANTRA_COUNT), s_road.mantra.size());
    for (size_t i = 0; i < 32; i++)
        EXPECT_EQ(ram(c, (uint16_t)(MANTRA_ENTRY + i)), i < s_road.mantra.size() ? s_road.mantra[i] : 0xFF) << i;
    if (c.shot.ok() && e.shot.ok()) {
        // The first entry line: PPU $2128, row 9 from column 8.
        EXPECT_FALSE(c.shot.same_colour(8 * 8, 9 * 8, 24 * 8, 10 * 8)) << "characters on the entry line";
        EXPECT_TRUE(e.shot.same_colour(8 * 8, 9 * 8, 24 * 8, 10 * 8)) << "empty slots before";
    }
    // Accepted: play starts again at the spawn point with the progress the
    // sign's mantra was made from.
    const Checkpoint& r = reach("restored");
    EXPECT_EQ(ram(r, MAP_AREA), 4);
    EXPECT_EQ(ram(r, MAP_SCREEN), 1) << "the spawn point's building screen";
    for (uint16_t a : {SPAWN_POINT, TITLE_INDEX, EVENT_FLAGS, (uint16_t)(EVENT_FLAGS + 1)})
        EXPECT_EQ(ram(r, a), ram(m, a)) << std::hex << a;
    // The mantra carries no level: it comes back from the title (the fight
    // raised the level in the first run; our experience table is all 0).
    EXPECT_EQ(ram(r, LEVEL), ram(m, TITLE_INDEX));
    for (int k = 0; k < 5; k++) {
        EXPECT_EQ(ram(r, (uint16_t)(SEL_WEAPON + k)), ram(m, (uint16_t)(SEL_WEAPON + k))) << "selection " << k;
        EXPECT_EQ(ram(r, (uint16_t)(INV_COUNT + k)), ram(m, (uint16_t)(INV_COUNT + k))) << "list " << k;
    }
    const uint16_t list[5] = {0x039D, 0x03A1, 0x03A5, 0x03A9, 0x03AD};
    for (int k = 0; k < 5; k++)
        for (int i = 0; i < ram(m, (uint16_t)(INV_COUNT + k)); i++)
            EXPECT_EQ(ram(r, (uint16_t)(list[k] + i)), ram(m, (uint16_t)(list[k] + i))) << k << "/" << i;
    EXPECT_EQ(ram(r, SEL_WEAPON), AUTH_GIFT_ITEM & 0x1F) << "the blade in hand again";
    EXPECT_EQ(ram(r, INV_COUNT + 1), 1) << "the coat in the list again";
    EXPECT_EQ(ram(r, PLAYER_LIFE), 0x50);
}

// Runs the road once per test program: the first run plays from the title
// to the sign's mantra; the second, from power-on again, types the mantra
// read from the first run's picture.
void make_road() {
    if (s_road.ran || !s_road.why.empty()) return;
    if (tk_game_bin().empty()) {
        s_road.why = "TARNWICK_GAME_BIN not set";
        return;
    }
    std::string dir = tk_temp_dir();
    std::string cart = tk_write_file(dir + "/authored.nes", authored_ines());
    std::string script = road_script(dir);
    tk_write_file(dir + "/road.txt", std::vector<uint8_t>(script.begin(), script.end()));
    std::string audio = dir + "/audio.raw";
    s_road.run = tk_run_game({cart, "--script", dir + "/road.txt"}, dir, 240,
                             {"SDL_VIDEODRIVER=dummy", "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=disk",
                              "SDL_DISKAUDIOFILE=" + audio});
    s_road.ran = true;
    parse_output(s_road, s_road.run.out, dir);
    std::vector<uint8_t> raw = tk_read_file(audio);
    s_road.audio.resize(raw.size() / 2);
    for (size_t i = 0; i < s_road.audio.size(); i++) s_road.audio[i] = (int16_t)(raw[2 * i] | raw[2 * i + 1] << 8);

    auto it = s_road.cp.find("mantra");
    if (it == s_road.cp.end() || !it->second.shot.ok()) return;
    s_road.mantra = read_mantra(it->second.shot);
    if (s_road.mantra.empty()) return;
    std::string again = restart_script(dir, s_road.mantra);
    tk_write_file(dir + "/restart.txt", std::vector<uint8_t>(again.begin(), again.end()));
    s_road.restart = tk_run_game({cart, "--script", dir + "/restart.txt"}, dir, 240,
                                 {"SDL_VIDEODRIVER=dummy", "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy"});
    parse_output(s_road, s_road.restart.out, dir);
}

// With debug.ini the debug server records every frame, comparing only the
// pages of cartridge RAM, pattern memory and name tables that were written:
// the road plays the same (every checkpoint's work RAM as without it), and
// no recording ever finds a page changed that its writer did not mark.
TEST_F(Road, TheDebugServerRecordsTheRoadWithoutChangingIt) {
    std::string dir = tk_temp_dir();
    std::string cart = tk_write_file(dir + "/authored.nes", authored_ines());
    std::string script = road_script(dir);
    tk_write_file(dir + "/road.txt", std::vector<uint8_t>(script.begin(), script.end()));
    tk_write_file(dir + "/debug.ini", {});
    RoadRun with;
    with.run = tk_run_game({cart, "--script", dir + "/road.txt", "--tcp-port", std::to_string(kit_free_port())}, dir,
                           240, {"SDL_VIDEODRIVER=dummy", "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy"});
    parse_output(with, with.run.out, dir);
    EXPECT_EQ(with.run.exit_code, 0) << with.run.err;
    EXPECT_NE(with.run.err.find("[debug] Frame history"), std::string::npos) << with.run.err;
    EXPECT_EQ(with.run.err.find("was not marked"), std::string::npos) << with.run.err;
    for (const char* name : CHECKPOINTS) {
        ASSERT_TRUE(with.cp[name].reached) << name;
        EXPECT_EQ(with.cp[name].ram, s_road.cp[name].ram) << name;
    }
}

TEST_F(Road, TheSongsReachTheAudioOutput) {
    // Outside turbo the program queued the title song and the first room's
    // song (three seconds); the disk driver fills the rest with silence.
    // Tenths of a second in which the samples swing over a wide range and
    // change level often (square and triangle waves) are the songs.
    const size_t W = 4410;
    int loud = 0;
    for (size_t w0 = 0; w0 + W <= s_road.audio.size(); w0 += W) {
        int lo = 32767, hi = -32768, changes = 0;
        for (size_t i = w0; i < w0 + W; i++) {
            lo = std::min<int>(lo, s_road.audio[i]);
            hi = std::max<int>(hi, s_road.audio[i]);
            if (i > w0 && s_road.audio[i] != s_road.audio[i - 1]) changes++;
        }
        if (hi - lo > 2000 && changes > 50) loud++;
    }
    EXPECT_GE(loud, 20) << "of " << s_road.audio.size() / W << " tenths of a second";
}

}  // namespace
