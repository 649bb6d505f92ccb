// The road's input, for the benches: the input script that tests/road plays
// on the authored cartridge, with the same presses and waits frame for
// frame. What only serves the road's checks is left out: the checkpoint
// markers, RAM dumps and screenshots (they take no frames), and the
// stretches at normal speed, which only pace the program to real time.
#pragma once

#include <string>

#include "kit/road_script.h"

namespace bench_road {

inline std::string road_script() {
    road::Script s;
    s.paced = false;
    road::road_moves(s);
    return s.text.str();
}

}  // namespace bench_road
