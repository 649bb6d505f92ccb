// Object system, bank 14.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

void func_8000_b14();
void func_8070_b14();
void func_B7AE_b14();
void func_B7BF_b14();
void func_B7D6_b14();
void func_B982_b14();
void func_BA55_b14();
void func_BA5B_b14();
// ---- object core: frame loop, flag helpers, terrain check, dispatch and drawing, motion scripts, movers, shared routines, spawning ----


// Player-attached sprites and equipment resets.
void func_B7D5_b14();
void func_B880_b14();
void func_B927_b14();
void func_B960_b14();
void func_B9B7_b14();
void func_B9ED_b14();
void func_BA48_b14();
void func_BA4B_b14();

// ---- hits and contact, transform and drops, magic projectile ----


// ---- object type code: draw routines, executor steps, walking executors, faller, walker, shots, conditional and multi-part objects ----


// ---- motion-script decoders and movement executors ----


// ---- presence gates, falling and pacing commands, aimed shots and droppers, contact handlers, satellites, magic phases ----


// ---- end of declarations ----
