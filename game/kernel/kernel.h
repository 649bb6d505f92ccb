// Game kernel, bank 15 $C913-$D0F5: reset, NMI handler, frame sync, joypads,
// bank switching, transfer queue, display switching, palettes, fades, sound
// requests and pattern-memory uploads. Declares every entry for the
// dispatcher and for calls from other subsystems.
#pragma once

// ---- reset, NMI, frame sync, joypads, bank switching, transfer queue ----

// ---- display switching, sprite helpers, palettes, fades, sound, uploads ----

// ---- end of declarations ----
