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


// ---- hits and contact, transform and drops, magic projectile ----

void func_8151_b14();
void func_81A7_b14();
void func_8220_b14();
void func_877C_b14();
void func_87CA_b14();
void func_87DC_b14();
void func_8804_b14();
void func_88C6_b14();
void func_88CB_b14();
void func_88FA_b14();
void func_8909_b14();
void func_8998_b14();
void func_89AD_b14();
void func_8AD7_b14();
void func_890A_b14();
void func_8956_b14();
void func_8957_b14();
void func_89D5_b14();
void func_89EE_b14();
void func_8A08_b14();
void func_8A10_b14();
void func_8A24_b14();
void func_8A51_b14();
void func_8ADC_b14();
void func_8B71_b14();
void func_8B87_b14();
void func_8B9A_b14();
void func_8BC0_b14();
void func_ABEC_b14();
void func_ABF1_b14();
void func_ABF6_b14();
void func_ABF8_b14();
void func_AC21_b14();
void func_AC2D_b14();
void func_AC7E_b14();
void func_ACDD_b14();
void func_BA92_b14();
void func_BAD9_b14();
void func_BAEB_b14();
void func_BAEC_b14();
void func_BB3F_b14();
void func_BB44_b14();
void func_BB45_b14();
void func_BB6A_b14();
void func_BB7D_b14();
void func_BB7E_b14();
void func_BB90_b14();
void func_BB9B_b14();
void func_BB9C_b14();
void func_BBD8_b14();
void func_BBE6_b14();
void func_BC29_b14();
void func_BC5A_b14();
void func_BC65_b14();
void func_BC73_b14();
void func_BC81_b14();
void func_BC8F_b14();
void func_BC9E_b14();
void func_BCAF_b14();
void func_BCFB_b14();
void func_BD00_b14();
void func_BD03_b14();
void func_BD04_b14();
void func_BD3C_b14();
void func_BD45_b14();
void func_BD4A_b14();
void func_BD8F_b14();


// ---- object type code: draw routines, executor steps, walking executors, faller, walker, shots, conditional and multi-part objects ----


// ---- motion-script decoders and movement executors ----


// ---- presence gates, falling and pacing commands, aimed shots and droppers, contact handlers, satellites, magic phases ----


// ---- end of declarations ----
