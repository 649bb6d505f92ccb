// Rooms, scrolling and game flow, bank 15 $D0F6-$DFFF.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

// ---- room loading, map decompression, nametable builders, scroll engine, upload jobs, block redraws ----

// ---- game start, main loop, death, transitions, fades, tile animation ----

// ---- end of declarations ----
