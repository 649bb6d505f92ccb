// The road: the input script that plays the authored cartridge
// (kit/authored_cart.h) from the title screen to the mantra on the sign. The
// end-to-end test plays it with its checkpoints (a marker, the work RAM and a
// screenshot each); the benches play the same presses and waits with
// nothing at the checkpoints but their frames, and `./authored` writes them
// for the program to play (road_text). A WAIT_RAM8 that times out
// turns the script's EXIT 0 into exit code 1, so a run whose play went
// astray shows.
#pragma once

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/ram.h"
#include "kit/authored_cart.h"

namespace road {

// Where the player stops for the fight: the blade's box (from 16 pixels
// right of the player, 48 wide, tested against the enemy's 16) then
// reaches every x of the enemy's patrol. The enemy's slot is the one the
// room's placement list gives it (the lists fill the slots from 7 down, the
// enemy first).
constexpr int ENEMY_HOME_X = (AUTH_ENEMY_POS & 0x0F) * 16;
constexpr int PATROL_LEFT_X = ENEMY_HOME_X - AUTH_ENEMY_PATROL_FRAMES / 2;
constexpr int FIGHT_X = PATROL_LEFT_X - 0x20;
constexpr int ENEMY_SLOT = 7;

struct Script {
    std::ostringstream text;
    // What a checkpoint writes besides its two frames; none when empty.
    std::function<void(Script&, const std::string&)> mark;
    // The stretches at normal speed (the songs reach the audio output only
    // outside turbo); a bench plays them in turbo.
    bool paced = true;
    void line(const std::string& l) { text << l << "\n"; }
    void wait(int n) { line("WAIT " + std::to_string(n)); }
    void press(const char* button, int frames = 2) {
        line(std::string("HOLD ") + button);
        wait(frames + 1);
        line(std::string("RELEASE ") + button);
    }
    void wait_ram(uint16_t addr, uint8_t v) {
        char b[64];
        snprintf(b, sizeof b, "WAIT_RAM8 0x%03X %02X", addr, v);
        line(b);
    }
    // An ASSERT_RAM8 check with its label (no '#': the script cuts a line
    // there); the labels in the order written, for the reader of the run.
    std::vector<std::string> checks;
    void check(uint16_t addr, uint8_t v, const std::string& label) {
        char b[64];
        snprintf(b, sizeof b, "ASSERT_RAM8 0x%03X %02X ", addr, v);
        line(b + label);
        checks.push_back(label);
    }
    void normal_speed_on() {
        if (paced) line("TURBO OFF");
    }
    void normal_speed_off() {
        if (paced) line("TURBO ON");
    }
    void checkpoint(const std::string& name) {
        if (mark) mark(*this, name);
        wait(2);  // a screenshot is written at the end of the tick's frame
    }
};

// The road's commands, appended to s.
inline void road_moves(Script& s) {
    s.line("TURBO ON");
    // Title screen: its set-up, then a second and a half at normal speed
    // (the title song reaches the audio output only outside turbo).
    s.wait(60);
    s.normal_speed_on();
    s.wait(90);
    s.normal_speed_off();
    s.checkpoint("title");
    s.wait(8);
    s.checkpoint("title_again");
    // Start: the opening scene, then the new game.
    s.press("START");
    s.wait(30);
    s.checkpoint("opening");
    s.wait_ram(MAP_AREA, 0x00);
    s.wait(240);
    s.normal_speed_on();
    s.wait(90);
    s.normal_speed_off();
    s.checkpoint("new_game");
    // Walk right into the next room; the scroll runs; stand still.
    s.line("HOLD RIGHT");
    s.wait_ram(MAP_SCREEN, AUTH_DOOR_ROOM);
    s.wait(70);
    s.line("RELEASE RIGHT");
    s.wait(10);
    s.checkpoint("next_room");
    // On to the door, Up: into the building.
    s.line("HOLD RIGHT");
    s.wait_ram(PLAYER_X, (uint8_t)(AUTH_DOOR_COL * 16 - 4));
    s.line("RELEASE RIGHT");
    s.wait(4);
    s.press("UP");
    s.wait_ram(MAP_AREA, 0x04);
    s.wait(60);
    s.checkpoint("building");
    // Up beside the person: the question's first page, A, the second page,
    // A for yes: the gift (its icon and name until A) and the money.
    s.line("HOLD RIGHT");
    s.wait_ram(PLAYER_X, (uint8_t)((AUTH_PERSON_POS & 0x0F) * 16 - 10));
    s.line("RELEASE RIGHT");
    s.wait(4);
    s.press("UP");
    s.wait_ram(TEXT_WAIT, 0xFF);
    s.checkpoint("question");
    s.press("A");
    s.wait_ram(MSG_ACTIVE, 0x00);
    s.wait(20);
    s.press("A");
    s.wait(60);
    s.press("A");
    s.wait(120);
    s.checkpoint("given");
    // The shopkeeper: greeting, A, the list, A on its one entry: bought, the
    // price counted off.
    s.line("HOLD RIGHT");
    s.wait_ram(PLAYER_X, (uint8_t)((AUTH_SHOPKEEPER_POS & 0x0F) * 16 - 8));
    s.line("RELEASE RIGHT");
    s.wait(4);
    s.press("UP");
    s.wait_ram(MSG_ACTIVE, 0x14);
    s.wait_ram(MSG_ACTIVE, 0x00);
    s.wait(10);
    s.press("A");
    s.wait(60);
    s.checkpoint("shop_list");
    s.press("A");
    s.wait(300);
    s.checkpoint("bought");
    // On to the hazard at the far end, and stay there: hit after hit until
    // the life is gone; the death sequence; the continue inside the
    // building at the spawn point.
    s.line("HOLD RIGHT");
    s.wait_ram(PLAYER_LIFE, 0x00);
    s.wait_ram(MUSIC_REQUEST, 0x00);
    s.wait(30);
    s.checkpoint("dying");
    s.wait_ram(PLAYER_LIFE, 0x50);
    s.line("RELEASE RIGHT");
    s.wait(60);
    s.checkpoint("continued");
    // Out through the building's door: back in the start area, in front of
    // the building.
    s.line("HOLD LEFT");
    s.wait_ram(PLAYER_X, 0x24);
    s.line("RELEASE LEFT");
    s.wait(4);
    s.press("UP");
    s.wait_ram(MAP_AREA, 0x00);
    s.wait(60);
    s.checkpoint("left_building");
    // Select: the menu; A on its first entry (the blades): the list; A on
    // the blade: equipped, and the menu closes.
    s.press("SELECT");
    s.wait(40);
    s.checkpoint("menu");
    s.press("A");
    s.wait(40);
    s.press("A");
    s.wait(60);
    s.checkpoint("equipped");
    // The fight (the blade has to be in hand for it, so it comes after the
    // menu): up to where the blade reaches the whole of the enemy's patrol,
    // a look at it walking, B; two hits fell it and it leaves money
    // behind; walk over the money.
    s.line("HOLD RIGHT");
    s.wait_ram(PLAYER_X, (uint8_t)FIGHT_X);
    s.line("RELEASE RIGHT");
    s.wait(5);
    s.checkpoint("guard");
    s.wait(24);
    s.checkpoint("patrol");
    s.press("B");
    // The first hit leaves it standing with no hit points, sliding away
    // from the blade; the second, a few frames on in the same swing, fells it.
    s.wait_ram((uint16_t)(OBJ_HP + ENEMY_SLOT), 0x00);
    s.checkpoint("hit");
    s.wait(24);
    s.checkpoint("struck");
    s.wait(60);
    s.line("HOLD RIGHT");
    s.wait_ram(PLAYER_X, (uint8_t)(ENEMY_HOME_X + 0x10));  // past every place it can have fallen
    s.line("RELEASE RIGHT");
    s.wait(10);
    s.checkpoint("collected");
    // Back to the sign left of the door; Up: the mantra, one character per
    // frame, in the text window.
    s.line("HOLD LEFT");
    s.wait_ram(PLAYER_X, (uint8_t)((AUTH_SIGN_POS & 0x0F) * 16 + 8));
    s.line("RELEASE LEFT");
    s.wait(4);
    s.press("UP");
    s.wait(150);  // the window, then at most 25 characters, one per frame
    s.checkpoint("mantra");
    s.press("A");
    s.wait(30);
    s.line("EXIT 0");
}

// The road as a script to play with the program itself: `./authored` writes
// it as road.txt beside the cartridge. A LOG line names each checkpoint as
// the run passes it.
inline std::string road_text() {
    Script s;
    s.line("# The authored cartridge's road: ./run authored.nes --script road.txt");
    s.mark = [](Script& s, const std::string& name) { s.line("LOG " + name); };
    road_moves(s);
    return s.text.str();
}

}  // namespace road
