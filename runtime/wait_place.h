// Where the game waits for its next frame, as the game's own code says it.
//
// A loop whose frame wait matters to the layers above (a save state can be
// taken and resumed there, or the per-game layer acts on the screen the
// loop shows) calls its wait through a form of JSR that also names the
// place: it stores the place's id here on entry to the call and 0 when the
// call returns. Outside such a call there is no place (0). The runtime
// gives the ids no meaning; the game names them (game/wait_place.h) and the
// layers above read them.
//
// Whoever drops the game's native frames in the middle of such a call (a
// state load re-entering the game) sets the place itself, as the call's own
// store on return never runs.
#pragma once

extern int g_wait_place;
