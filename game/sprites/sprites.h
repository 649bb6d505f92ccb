// Metasprite drawing, bank 15 $F000-$F23D.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

// ---- end of declarations ----
