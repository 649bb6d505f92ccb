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
void func_8003_b14();
void func_8008_b14();
void func_800A_b14();
void func_8011_b14();
void func_8040_b14();
void func_8076_b14();
void func_807F_b14();
void func_8080_b14();
void func_8083_b14();
void func_822D_b14();
void func_822E_b14();
void func_828B_b14();
void func_82A2_b14();
void func_82D1_b14();
void func_82F8_b14();
void func_831B_b14();
void func_8329_b14();
void func_83C1_b14();
void func_83D1_b14();
void func_83E1_b14();
void func_8407_b14();
void func_840F_b14();
void func_8410_b14();
void func_8419_b14();
void func_8427_b14();
void func_8433_b14();
void func_8434_b14();
void func_8438_b14();
void func_8494_b14();
void func_849A_b14();
void func_84C4_b14();
void func_8500_b14();
void func_8501_b14();
void func_8503_b14();
void func_8506_b14();
void func_8507_b14();
void func_8510_b14();
void func_8513_b14();
void func_8514_b14();
void func_8520_b14();
void func_853E_b14();
void func_8540_b14();
void func_8543_b14();
void func_854C_b14();
void func_8558_b14();
void func_8559_b14();
void func_855E_b14();
void func_8564_b14();
void func_8574_b14();
void func_8575_b14();
void func_857C_b14();
void func_858D_b14();
void func_8591_b14();
void func_8598_b14();
void func_8599_b14();
void func_859C_b14();
void func_859F_b14();
void func_85A2_b14();
void func_85A9_b14();
void func_85AC_b14();
void func_85AD_b14();
void func_85B6_b14();
void func_85C4_b14();
void func_85CA_b14();
void func_85D6_b14();
void func_85ED_b14();
void func_85FB_b14();
void func_85FF_b14();
void func_861F_b14();
void func_864A_b14();
void func_867B_b14();
void func_8690_b14();
void func_8691_b14();
void func_86A7_b14();
void func_86B5_b14();
void func_86B7_b14();
void func_86BD_b14();
void func_86C0_b14();
void func_86DB_b14();
void func_8710_b14();
void func_8BD2_b14();
void func_8C1A_b14();
void func_8C42_b14();
void func_8C7F_b14();
void func_8C82_b14();
void func_8C8E_b14();
void func_8C98_b14();
void func_8D04_b14();
void func_8D09_b14();
void func_9DF7_b14();
void func_9E12_b14();
void func_9E13_b14();
void func_A077_b14();
void func_A089_b14();
void func_A08B_b14();
void func_A093_b14();
void func_A0A0_b14();
void func_A0AD_b14();
void func_A0CA_b14();
void func_A0F6_b14();
void func_A11C_b14();
void func_A12D_b14();
void func_A153_b14();
void func_A202_b14();
void func_A203_b14();
void func_A217_b14();
void func_A220_b14();
void func_A228_b14();
void func_A236_b14();
void func_A245_b14();
void func_A66B_b14();
void func_A686_b14();
void func_A6A6_b14();
void func_A6AE_b14();
void func_A6AF_b14();
void func_A6BC_b14();
void func_A72B_b14();
void func_A771_b14();
void func_A7AC_b14();
void func_A7AD_b14();
void func_A7C8_b14();
void func_A7E4_b14();
void func_A808_b14();
void func_A80A_b14();
void func_A843_b14();
void func_A84E_b14();
void func_A860_b14();
void func_A879_b14();
void func_A885_b14();
void func_A88B_b14();
void func_A894_b14();
void func_A8AC_b14();
void func_A8B8_b14();
void func_A8BF_b14();
void func_A8C8_b14();
void func_A8CE_b14();
void func_A8D6_b14();


// ---- hits and contact, transform and drops, magic projectile ----


// ---- object type code: draw routines, executor steps, walking executors, faller, walker, shots, conditional and multi-part objects ----


// ---- motion-script decoders and movement executors ----


// ---- presence gates, falling and pacing commands, aimed shots and droppers, contact handlers, satellites, magic phases ----


// ---- end of declarations ----
