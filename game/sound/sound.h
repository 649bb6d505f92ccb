// Sound driver, bank 5.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

// ---- end of declarations ----
