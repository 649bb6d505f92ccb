// The road's input, for the benches: the input script that tests/road plays
// on the authored cartridge (tests/kit/authored_cart.h), from the title
// screen to the mantra on the sign, with the same presses and waits frame
// for frame. What only serves the road's checks is left out: the
// checkpoint markers, RAM dumps and screenshots (they take no frames), and
// the stretches at normal speed (TURBO OFF), which only pace the program to
// real time. It ends with EXIT 0; a WAIT_RAM8 that times out turns that
// into exit code 1, so a run whose play went astray shows.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>

#include "game/ram.h"
#include "tests/kit/authored_cart.h"

namespace bench_road {

struct Script {
    std::ostringstream text;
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
    // Where the road takes its checkpoint: the frames it waits there.
    void checkpoint() { wait(2); }
};

inline std::string road_script() {
    Script s;
    s.line("TURBO ON");
    s.wait(60);
    s.wait(90);
    s.checkpoint();
    s.wait(8);
    s.checkpoint();
    // Start: the opening scene, then the new game.
    s.press("START");
    s.wait(30);
    s.checkpoint();
    s.wait_ram(MAP_AREA, 0x00);
    s.wait(240);
    s.wait(90);
    s.checkpoint();
    // Right into the next room (the scroll), then on to the door and in.
    s.line("HOLD RIGHT");
    s.wait_ram(MAP_SCREEN, AUTH_DOOR_ROOM);
    s.wait(70);
    s.line("RELEASE RIGHT");
    s.wait(10);
    s.checkpoint();
    s.line("HOLD RIGHT");
    s.wait_ram(PLAYER_X, (uint8_t)(AUTH_DOOR_COL * 16 - 4));
    s.line("RELEASE RIGHT");
    s.wait(4);
    s.press("UP");
    s.wait_ram(MAP_AREA, 0x04);
    s.wait(60);
    s.checkpoint();
    // The person: the two-page question, yes, the gift.
    s.line("HOLD RIGHT");
    s.wait_ram(PLAYER_X, (uint8_t)((AUTH_PERSON_POS & 0x0F) * 16 - 10));
    s.line("RELEASE RIGHT");
    s.wait(4);
    s.press("UP");
    s.wait_ram(TEXT_WAIT, 0xFF);
    s.checkpoint();
    s.press("A");
    s.wait_ram(MSG_ACTIVE, 0x00);
    s.wait(20);
    s.press("A");
    s.wait(60);
    s.press("A");
    s.wait(120);
    s.checkpoint();
    // The shop: greeting, the list, the purchase.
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
    s.checkpoint();
    s.press("A");
    s.wait(300);
    s.checkpoint();
    // The hazard until death, and the continue.
    s.line("HOLD RIGHT");
    s.wait_ram(PLAYER_LIFE, 0x00);
    s.wait_ram(MUSIC_REQUEST, 0x00);
    s.wait(30);
    s.checkpoint();
    s.wait_ram(PLAYER_LIFE, 0x50);
    s.line("RELEASE RIGHT");
    s.wait(60);
    s.checkpoint();
    // Out of the building.
    s.line("HOLD LEFT");
    s.wait_ram(PLAYER_X, 0x24);
    s.line("RELEASE LEFT");
    s.wait(4);
    s.press("UP");
    s.wait_ram(MAP_AREA, 0x00);
    s.wait(60);
    s.checkpoint();
    // The menu: equip the blade.
    s.press("SELECT");
    s.wait(40);
    s.checkpoint();
    s.press("A");
    s.wait(40);
    s.press("A");
    s.wait(60);
    s.checkpoint();
    // The fight and the pick-up.
    s.line("HOLD RIGHT");
    s.wait_ram(PLAYER_X, (uint8_t)((AUTH_ENEMY_POS & 0x0F) * 16 - 0x24));
    s.line("RELEASE RIGHT");
    s.wait(5);
    s.checkpoint();
    s.press("B");
    s.wait(30);
    s.checkpoint();
    s.wait(60);
    s.line("HOLD RIGHT");
    s.wait(60);
    s.line("RELEASE RIGHT");
    s.checkpoint();
    // The sign: the mantra.
    s.line("HOLD LEFT");
    s.wait_ram(PLAYER_X, (uint8_t)((AUTH_SIGN_POS & 0x0F) * 16 + 8));
    s.line("RELEASE LEFT");
    s.wait(4);
    s.press("UP");
    s.wait(150);
    s.checkpoint();
    s.press("A");
    s.wait(30);
    s.line("EXIT 0");
    return s.text.str();
}

}  // namespace bench_road
