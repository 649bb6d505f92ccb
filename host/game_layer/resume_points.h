// The places where this game can be taken up again after a state load: the
// loops that the game enters afresh each frame, whose frame wait a state is
// saved at, and the entry at which each is re-entered.
#pragma once

#include "tools/savestate.h"

// The game's places (count in *count), and the name that files of the first
// place format give its frame wait.
const SavePlace* game_resume_points(int* count);
const char* game_frame_wait_name();
