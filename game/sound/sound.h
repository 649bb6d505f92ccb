// Sound driver, bank 5.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

void func_8000_b5();
void func_8003_b5();
void func_8006_b5();
void func_8009_b5();
// ---- sound driver: sequencer, stream commands, envelopes, effect engine, effects ----


// ---- end of declarations ----
