// Event scripts, menus and screens, bank 12.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

// ---- end of declarations ----
