// Playing the authored cartridge where the road does not go: the title
// menu both ways, a conversation answered no and yes, the shop without and
// with money, the in-game menu (a refused equip inside the building, the
// status page, equipping outside), death and continue with the equipment
// worn, and a state saved and loaded in play. Each case is one run of the
// built program; its checks are the game's rules for that point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ram.h"
#include "kit/authored_cart.h"
#include "kit/road_picture.h"
#include "play_fixture.h"

namespace {

using play::tap;

constexpr int PERSON_X = (AUTH_PERSON_POS & 0x0F) * 16, SHOPKEEPER_X = (AUTH_SHOPKEEPER_POS & 0x0F) * 16;
constexpr uint16_t WEAPON_LIST = INV_LISTS, ARMOUR_LIST = INV_LISTS + 4;

class Play : public ::testing::Test {
protected:
    void SetUp() override {
        TK_REQUIRE_GAME_BIN();
    }
};

// The person's question: Up beside him (walked to from the left, as from
// the way in, from the right, or already there: walk 0), A turns to its
// second page; the answer is then A for yes or B for no.
void ask(road::Script& s, int walk) {
    if (walk > 0) play::walk_right(s, PERSON_X - 10);
    if (walk < 0) play::walk_left(s, PERSON_X - 10);
    s.press("UP");
    s.wait_ram(TEXT_WAIT, 0xFF);
    s.press("A");
    s.wait_ram(MSG_ACTIVE, 0x00);
    s.wait(20);
}

// The person's gift, from the way in: the question answered yes, then its
// closing page.
void take_gift(road::Script& s) {
    ask(s, 1);
    s.press("A");
    s.wait(60);
    s.press("A");
    s.wait(120);
}

// The shopkeeper: Up beside him, his greeting to its end, A: the list;
// A on its one entry.
void shop(road::Script& s, const std::string& when) {
    play::walk_right(s, SHOPKEEPER_X - 8);
    s.press("UP");
    s.wait_ram(MSG_ACTIVE, 0x14);
    s.wait_ram(MSG_ACTIVE, 0x00);
    s.wait(10);
    s.press("A");
    s.wait(60);
    s.check(MENU_COUNT, 1, when + ": the list holds its one offer");
    s.check(MENU_ITEMS, AUTH_SHOP_ITEM, when + ": the offer is the coat");
    s.press("A");
}

void money_is(road::Script& s, unsigned v, const std::string& label) {
    s.check(MONEY, (uint8_t)v, label + " (low)");
    s.check(MONEY + 1, (uint8_t)(v >> 8), label + " (middle)");
    s.check(MONEY + 2, 0, label + " (high)");
}

void window_is(road::Script& s, int col, int row, int w, int h, const std::string& label) {
    s.check(WINDOW_POS, (uint8_t)col, label + ": column");
    s.check(WINDOW_POS + 1, (uint8_t)row, label + ": row");
    s.check(WINDOW_SIZE, (uint8_t)w, label + ": width");
    s.check(WINDOW_SIZE + 1, (uint8_t)h, label + ": height");
}

TEST_F(Play, TitleSelectSwitchesTheChoiceAndStartOnTheFirstStartsANewGame) {
    road::Script s;
    s.line("TURBO ON");
    s.wait(60);
    s.check(TITLE_CURSOR, 0, "title: the first choice");
    tap(s, "SELECT");
    s.check(TITLE_CURSOR, 1, "title: Select, the second");
    tap(s, "SELECT");
    s.check(TITLE_CURSOR, 0, "title: Select again, the first");
    s.press("START");
    s.wait_ram(PLAYER_LIFE, 0x10);
    s.wait(30);
    s.check(MAP_AREA, 0, "new game: the start area");
    s.check(MAP_SCREEN, 0, "new game: its first room");
    s.check(PLAYER_LIFE, 0x10, "new game: life");
    s.check(MAGIC_POINTS, 0, "new game: no magic");
    s.check(SPAWN_POINT, 0, "new game: spawn point cleared");
    s.check(TITLE_INDEX, 0, "new game: first title");
    s.check(LEVEL, 0, "new game: level 0");
    s.check(SEL_WEAPON, 0xFF, "new game: no weapon");
    s.check(SEL_ARMOR, 0, "new game: armour 0");
    s.check(SEL_SHIELD, 0xFF, "new game: no shield");
    s.check(SEL_MAGIC, 0xFF, "new game: no magic selected");
    s.check(SEL_ITEM, 0xFF, "new game: no item");
    for (int c = 0; c < 5; c++) s.check((uint16_t)(INV_COUNT + c), 0, "new game: list " + std::to_string(c) + " empty");
    money_is(s, 0, "new game: no money");
    PlayRun r = play_run(s);
    expect_play(r, s);
}

// Select and Start newly pressed in the same frame: the choice switches
// first, and Start takes the new one, the mantra screen.
TEST_F(Play, TitleSelectAndStartTogetherOpenTheMantraScreen) {
    road::Script s;
    s.line("TURBO ON");
    s.wait(60);
    s.line("HOLD SELECT");
    s.line("HOLD START");
    s.wait(3);
    s.line("RELEASE SELECT");
    s.line("RELEASE START");
    s.wait_ram(MANTRA_CAPACITY, 0x20);
    s.wait(20);
    s.check(TITLE_CURSOR, 1, "title: the second choice taken");
    s.check(MANTRA_CAPACITY, 0x20, "mantra screen: 32 slots");
    s.check(MANTRA_COUNT, 0, "mantra screen: nothing typed");
    s.check(MANTRA_POS, 0, "mantra screen: at the first slot");
    s.check(MANTRA_ENTRY, 0xFF, "mantra screen: first slot empty");
    s.check(MANTRA_ENTRY + 31, 0xFF, "mantra screen: last slot empty");
    s.check(PW_GRID_COL, 0, "mantra screen: grid cursor column 0");
    s.check(PW_GRID_ROW, 0, "mantra screen: grid cursor row 0");
    s.check(PLAYER_LIFE, 0, "mantra screen: no play yet");
    PlayRun r = play_run(s);
    expect_play(r, s);
}

// In the building with no money: the shop refuses for want of money; the
// person's question answered no gives nothing, answered yes the blade and
// the money; then the shop sells.
TEST_F(Play, ConversationNoAndYesAndTheShopWithoutAndWithMoney) {
    road::Script s;
    play::new_game(s);
    play::enter_building(s);
    shop(s, "shop without money");
    s.wait_ram(MSG_ACTIVE, 0x03);  // not enough money
    s.wait(10);
    s.check(INV_COUNT + 1, 0, "shop without money: no coat given");
    money_is(s, 0, "shop without money: money untouched");
    s.wait_ram(MSG_ACTIVE, 0x00);
    s.press("A");
    s.wait(60);
    s.check(INV_COUNT + 1, 0, "shop without money: still no coat after the message");

    ask(s, -1);
    s.press("B");
    s.wait(90);
    s.check(INV_COUNT, 0, "answered no: no blade");
    money_is(s, 0, "answered no: no money");
    ask(s, 0);
    s.press("A");
    s.wait(60);
    s.press("A");  // the gift's icon and name until A
    s.wait(120);
    s.check(INV_COUNT, 1, "answered yes: one weapon");
    s.check(WEAPON_LIST, AUTH_GIFT_ITEM & 0x1F, "answered yes: the blade");
    money_is(s, AUTH_GIFT_MONEY, "answered yes: the money");

    shop(s, "shop with money");
    s.wait(300);
    s.check(INV_COUNT + 1, 1, "shop with money: one armour in the list");
    s.check(ARMOUR_LIST, AUTH_SHOP_ITEM & 0x1F, "shop with money: the coat");
    money_is(s, AUTH_GIFT_MONEY - AUTH_SHOP_PRICE, "shop with money: the price counted off");
    s.check(SEL_ARMOR, 0, "shop with money: the coat is not worn yet");
    PlayRun r = play_run(s);
    expect_play(r, s);
}

// The menu: inside the building every choice from a list is refused and B
// closes the whole menu; the status page until B; outside, the blade and
// the coat are equipped, the worn armour goes back into its list. Then
// death at the building's hazard: the continue keeps what is worn and
// refills the meters at the spawn point.
TEST_F(Play, MenuRefusesInsideEquipsOutsideAndDeathKeepsTheEquipment) {
    road::Script s;
    play::new_game(s);
    play::enter_building(s);
    take_gift(s);
    shop(s, "shop before the menu");
    s.wait(300);

    // Inside: the blade refused.
    s.press("SELECT");
    s.wait(40);
    s.check(MENU_COUNT, 6, "menu: six entries");
    s.check(MENU_CURSOR, 0, "menu: on the first");
    s.press("A");
    s.wait(40);
    s.check(MENU_CATEGORY, 0, "menu: the weapons' list");
    s.check(MENU_COUNT, 1, "menu: one weapon listed");
    s.press("A");
    s.wait(30);
    s.check(SEL_WEAPON, 0xFF, "inside: the blade is refused");
    s.check(INV_COUNT, 1, "inside: the blade stays in its list");
    s.check(MENU_CATEGORY, 0, "inside: the list stays open");
    s.press("B");
    s.wait(40);
    window_is(s, 2, 6, 22, 20, "B in the list closes the menu and the list");
    // The status page.
    play::open_menu(s, 5);
    s.check(MENU_CURSOR, 5, "menu: on the status entry");
    s.press("A");
    s.wait(60);
    window_is(s, 4, 8, 26, 16, "status page");
    s.check(MENU_COUNT, 7, "status page: seven labels");
    s.check(MENU_ITEMS + 6, 6, "status page: the last label");
    s.press("B");
    s.wait(40);
    window_is(s, 2, 6, 28, 18, "B closes the status page and the menu");
    s.check(SEL_WEAPON, 0xFF, "status page: nothing equipped");

    // Outside: the blade, then the coat.
    play::leave_building(s);
    s.press("SELECT");
    s.wait(40);
    s.press("A");
    s.wait(40);
    s.press("A");
    s.wait(60);
    s.check(SEL_WEAPON, AUTH_GIFT_ITEM & 0x1F, "outside: the blade in hand");
    s.check(WEAPON_SHOWN, AUTH_GIFT_ITEM & 0x1F, "outside: the blade shown");
    s.check(INV_COUNT, 0, "outside: the blade left its list");
    window_is(s, 2, 6, 22, 20, "equipping closes the menu");
    play::open_menu(s, 1);
    s.press("A");
    s.wait(40);
    s.press("A");
    s.wait(60);
    s.check(SEL_ARMOR, AUTH_SHOP_ITEM & 0x1F, "outside: the coat worn");
    s.check(INV_COUNT + 1, 1, "outside: one armour in the list");
    s.check(ARMOUR_LIST, 0, "outside: armour 0 is back in the list");

    // Back in, to the hazard: hit after hit until the life is gone.
    play::walk_right(s, AUTH_DOOR_COL * 16 - 4);
    s.press("UP");
    s.wait_ram(MAP_AREA, 0x04);
    s.wait(30);
    s.line("HOLD RIGHT");
    s.wait_ram(PLAYER_LIFE, 0x00);
    s.wait_ram(PLAYER_LIFE, 0x50);
    s.line("RELEASE RIGHT");
    s.wait(60);
    s.check(MAP_AREA, 4, "continue: in the building area");
    s.check(MAP_SCREEN, 1, "continue: the spawn point's building screen");
    s.check(PLAYER_LIFE, 0x50, "continue: life refilled");
    s.check(MAGIC_POINTS, 0x50, "continue: magic refilled");
    s.check(PLAYER_DEAD, 0, "continue: alive");
    s.check(OBJECTS_SUSPENDED, 0, "continue: objects run");
    s.check(SEL_WEAPON, AUTH_GIFT_ITEM & 0x1F, "continue: the blade still in hand");
    s.check(SEL_ARMOR, AUTH_SHOP_ITEM & 0x1F, "continue: the coat still worn");
    s.check(INV_COUNT + 1, 1, "continue: the armour list kept");
    money_is(s, 0, "continue: money from the level table");
    PlayRun r = play_run(s);
    expect_play(r, s);
}

// A state saved after the gift and loaded after the purchase: the money and
// the lists are the saved ones again, and play goes on from there.
TEST_F(Play, AStateLoadedInPlayTakesTheGameBackToWhereItWasSaved) {
    road::Script s;
    play::new_game(s);
    play::enter_building(s);
    take_gift(s);
    s.line("SAVE_STATE gift.sav");
    s.wait(5);
    shop(s, "shop before the load");
    s.wait(300);
    money_is(s, AUTH_GIFT_MONEY - AUTH_SHOP_PRICE, "before the load: bought");
    s.check(INV_COUNT + 1, 1, "before the load: the coat");
    s.line("LOAD_STATE gift.sav");
    s.wait(10);
    money_is(s, AUTH_GIFT_MONEY, "after the load: the money as saved");
    s.check(INV_COUNT + 1, 0, "after the load: no coat");
    s.check(INV_COUNT, 1, "after the load: the blade");
    s.check(MAP_AREA, 4, "after the load: in the building");
    shop(s, "shop after the load");
    s.wait(300);
    money_is(s, AUTH_GIFT_MONEY - AUTH_SHOP_PRICE, "after the load: bought again");
    s.check(INV_COUNT + 1, 1, "after the load: the coat again");
    PlayRun r = play_run(s);
    expect_play(r, s);
}

}  // namespace

namespace {

// The mantra screen: a mantra that the loader refuses, then the one the
// sign shows for a new game. The sign's mantra is read from a first run's
// picture of it; the second run types it from power-on.
TEST_F(Play, TheMantraScreenRefusesAWrongMantraAndTakesTheRightOne) {
    std::string dir = tk_temp_dir();
    road::Script a;
    play::new_game(a);
    a.line("HOLD RIGHT");
    a.wait_ram(MAP_SCREEN, AUTH_DOOR_ROOM);
    a.wait(70);
    a.line("RELEASE RIGHT");
    a.wait(10);
    play::walk_right(a, AUTH_DOOR_COL * 16 - 4);  // past the sign, to the door
    play::walk_left(a, (AUTH_SIGN_POS & 0x0F) * 16 + 8);
    a.press("UP");
    a.wait(150);  // the window, then at most 25 characters, one per frame
    a.line("SCREENSHOT " + dir + "/sign.png");
    a.wait(2);
    PlayRun first = play_run(a, dir);
    expect_play(first, a);
    std::vector<int> right = road::read_mantra(road::decode_png(tk_read_file(dir + "/sign.png")));
    ASSERT_GE(right.size(), 10u) << "no mantra read from the sign";
    // The first character is the check byte's top six bits: another one
    // changes the byte sum, which the loader must refuse.
    std::vector<int> wrong = right;
    wrong[0] = (wrong[0] + 1) % 64;
    const uint8_t n = (uint8_t)right.size();

    road::Script s;
    const char* dir_button[4] = {"RIGHT", "LEFT", "DOWN", "UP"};
    int row = 0, col = 0;
    auto pick = [&](uint8_t code) {
        for (int d : road::walk_to(code, row, col)) tap(s, dir_button[d]);
        tap(s, "A");
    };
    play::open_mantra_screen(s);
    for (int c : wrong) pick((uint8_t)c);
    s.check(MANTRA_COUNT, n, "wrong mantra: every character typed");
    s.check(MANTRA_POS, n, "wrong mantra: at the free slot after them");
    pick(0x83);  // end
    s.wait(40);
    s.check(MANTRA_CAPACITY, 0x20, "wrong mantra: still on the mantra screen");
    s.check(MANTRA_COUNT, n, "wrong mantra: the entry kept");
    s.check(MANTRA_ENTRY, (uint8_t)wrong[0], "wrong mantra: its first character kept");
    s.check(PLAYER_LIFE, 0, "wrong mantra: no play");
    tap(s, "A");  // the error message ends, the prompt is back
    s.wait(10);
    // Right from the free slot goes to the first; the right character
    // overwrites it and the end cell takes the entry.
    pick(0x80);
    s.check(MANTRA_POS, 0, "editing: right from the free slot goes to the first");
    pick((uint8_t)right[0]);
    s.check(MANTRA_ENTRY, (uint8_t)right[0], "editing: the first character overwritten");
    s.check(MANTRA_COUNT, n, "editing: overwriting keeps the count");
    s.check(MANTRA_POS, 1, "editing: on to the second slot");
    pick(0x83);
    s.wait_ram(MAP_AREA, 0x04);
    s.wait(60);
    s.check(MAP_AREA, 4, "right mantra: play starts in the building area");
    s.check(MAP_SCREEN, 1, "right mantra: the spawn point's building screen");
    s.check(PLAYER_LIFE, 0x50, "right mantra: life of a continue");
    s.check(MAGIC_POINTS, 0x50, "right mantra: magic of a continue");
    s.check(SPAWN_POINT, 0, "right mantra: the new game's spawn point");
    s.check(TITLE_INDEX, 0, "right mantra: the new game's title");
    s.check(LEVEL, 0, "right mantra: level from the title");
    s.check(SEL_ARMOR, 0, "right mantra: armour 0 worn");
    s.check(SEL_WEAPON, 0xFF, "right mantra: no weapon");
    for (int c = 0; c < 5; c++) s.check((uint16_t)(INV_COUNT + c), 0, "right mantra: list " + std::to_string(c) + " empty");
    PlayRun r = play_run(s, dir);
    expect_play(r, s);
}

}  // namespace
