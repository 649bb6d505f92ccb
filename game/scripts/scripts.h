// Event scripts, menus and screens, bank 12.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

void func_8242_b12();
void func_95B1_b12();
// Called from other subsystems.
void func_8A93_b12();
void func_9570_b12();

// ---- event-script interpreter, windows, answers and lists, menu, mantra codec ----

// Interpreter: request and dispatch ($8242, $826E), window placement and
// opening ($81C0-$8241), close ($82B4), jump and skip ($8603, $8616),
// operand fetch ($87A4, the lone RTS $87AF), frame wait and portrait step
// ($87B0, $87C1), text rows ($9910).
void func_81C0_b12();
void func_81E2_b12();
void func_81E8_b12();
void func_81FB_b12();
void func_8201_b12();
void func_8216_b12();
void func_821F_b12();
void func_822B_b12();
void func_826E_b12();
void func_82B4_b12();
void func_8603_b12();
void func_8616_b12();
void func_87A4_b12();
void func_87AF_b12();
void func_87B0_b12();
void func_87C1_b12();
void func_9910_b12();

// Windows: position and block palettes ($87F0-$886A), item name and icon
// ($8C36, $8C58), entry list, strings and the character rule ($8E6B-$8EC0),
// interior clear, frame, attribute pass, palette source, erase
// ($8EC1-$9055), list cursor ($9056-$909C).
void func_87F0_b12();
void func_87F7_b12();
void func_87FE_b12();
void func_880E_b12();
void func_8C36_b12();
void func_8C58_b12();
void func_8E6B_b12();
void func_8E9B_b12();
void func_8EB3_b12();
void func_8EC1_b12();
void func_8EF1_b12();
void func_8F51_b12();
void func_8F8E_b12();
void func_8FF6_b12();
void func_9002_b12();
void func_901A_b12();
void func_901E_b12();
void func_9056_b12();
void func_9060_b12();
void func_906D_b12();
void func_9080_b12();
void func_908C_b12();

// Answers, item lists and inventory: list choice ($84ED, its RTS $8500),
// list copy ($8501 and its entries), wait, page turn, answer and yes/no
// steps ($992A-$99A0), arrows ($99A1-$99F7), list window ($99F8), take,
// flag give and give ($9A6A, $9AED, $9AF7).
void func_84ED_b12();
void func_8500_b12();
void func_8501_b12();
void func_8503_b12();
void func_8505_b12();
void func_8508_b12();
void func_8511_b12();
void func_8517_b12();
void func_8518_b12();
void func_851D_b12();
void func_851E_b12();
void func_992A_b12();
void func_9949_b12();
void func_9956_b12();
void func_9962_b12();
void func_997C_b12();
void func_9980_b12();
void func_99A0_b12();
void func_99A1_b12();
void func_99BE_b12();
void func_99DB_b12();
void func_99F8_b12();
void func_9A6A_b12();
void func_9AED_b12();
void func_9AF7_b12();

// The in-game menu ($8A93 and its entries $8B71, $8B83, $8BED), the list
// drawing, the equip action, the possession test and the status page.
void func_8B71_b12();
void func_8B83_b12();
void func_8BED_b12();
void func_8C04_b12();
void func_8CA9_b12();
void func_8CF3_b12();
void func_8CF7_b12();
void func_8D5A_b12();
void func_8D8C_b12();
void func_8DAE_b12();
void func_8DE5_b12();
void func_8DFF_b12();

// The mantra codec: clear and apply ($9570, $95B1), decoder and its
// readers ($95E9, $96B0, $96C2), read-back ($96E5, $96F1), encoder with its
// padding loop ($96FE, $9750, $9757), field packer and writers ($976C,
// $980F, $982A), loader with its padding loop ($9850, $988F, $9894), bit
// writer and reader ($98A7, $98E9).
void func_95E9_b12();
void func_96B0_b12();
void func_96C2_b12();
void func_96E5_b12();
void func_96F1_b12();
void func_96FE_b12();
void func_9750_b12();
void func_9757_b12();
void func_976C_b12();
void func_980F_b12();
void func_982A_b12();
void func_9850_b12();
void func_988F_b12();
void func_9894_b12();
void func_98A7_b12();
void func_98E9_b12();

// Text engine and sprite services these routines call.
void func_F78B();
void func_FA03();
void func_FC0B();
void func_F539();
void func_FA26();
void func_F24D();
void func_F281();
void func_F29B();
void func_F44A();
void func_F5D9();
void func_F785();
void func_F78C();
void func_F791();
void func_F7B7();
void func_F804();
void func_F822();
void func_F826();
void func_F828();
void func_F832();
void func_F839();
void func_F845();
void func_FC18();
void func_FCA7();


// ---- event-script operations, title screen, password screen, opening and ending ----

// Operations: jump and ending ($82AB, $82AE), messages ($82C5-$831E),
// pay, receive and the money compare ($8321-$839E, $8525-$857F, $87DC),
// item with icon, shop and refusal test ($839F-$84E4), meters, flags and
// tests ($8580-$8736), sale and price lookup ($8660-$8717), mantra display
// ($8737, $8757).
void func_82AB_b12();
void func_82AE_b12();
void func_82C5_b12();
void func_82D9_b12();
void func_82EF_b12();
void func_8308_b12();
void func_830B_b12();
void func_8321_b12();
void func_835B_b12();
void func_837C_b12();
void func_837E_b12();
void func_8381_b12();
void func_8391_b12();
void func_839F_b12();
void func_83D8_b12();
void func_8471_b12();
void func_8482_b12();
void func_8525_b12();
void func_8537_b12();
void func_8544_b12();
void func_8547_b12();
void func_854A_b12();
void func_8558_b12();
void func_8560_b12();
void func_8574_b12();
void func_8580_b12();
void func_858D_b12();
void func_8590_b12();
void func_859B_b12();
void func_85A0_b12();
void func_85A3_b12();
void func_85A5_b12();
void func_85A9_b12();
void func_85AF_b12();
void func_85BC_b12();
void func_85D1_b12();
void func_85E6_b12();
void func_85F6_b12();
void func_861F_b12();
void func_8630_b12();
void func_8657_b12();
void func_8660_b12();
void func_86CB_b12();
void func_86D4_b12();
void func_8704_b12();
void func_8718_b12();
void func_8726_b12();
void func_8737_b12();
void func_8757_b12();
void func_87DC_b12();

// Title: string writer ($9E0E, its RTS $9E20), set-up ($9E21), menu
// step ($9F44).
void func_9E0E_b12();
void func_9E20_b12();
void func_9E21_b12();
void func_9F44_b12();

// Password screen: set-up and loop ($909D, $90A0, $9140), message line
// ($9181, $9185), edit cursor and slot drawing ($92CA, $92DB, $92ED),
// editing with the sounds ($9312, $9341, $9349, $93B1), delete ($93B4,
// $93BD), frame input and cell code ($9405, $9426), auto-repeat and grid
// cursor ($948A, $94C8), the bottom row's columns ($9539-$9545) and the
// cursor sprite ($954F).
void func_909D_b12();
void func_90A0_b12();
void func_9140_b12();
void func_9181_b12();
void func_9185_b12();
void func_92CA_b12();
void func_92DB_b12();
void func_92ED_b12();
void func_9312_b12();
void func_9341_b12();
void func_9349_b12();
void func_93B1_b12();
void func_93B4_b12();
void func_93BD_b12();
void func_9405_b12();
void func_9426_b12();
void func_948A_b12();
void func_94C8_b12();
void func_9539_b12();
void func_9541_b12();
void func_9544_b12();
void func_9545_b12();
void func_954F_b12();

// Opening and ending sequences: fade ($A708), set-up ($A730), opening
// ($A79A-$A8F1), ending ($A7F1, $A836, $A8F2, $A932-$AA82), position
// steps ($A872, $A898), sprite clear and drawer ($AA83, $AA94).
void func_A708_b12();
void func_A730_b12();
void func_A79A_b12();
void func_A7CF_b12();
void func_A7F0_b12();
void func_A7F1_b12();
void func_A813_b12();
void func_A836_b12();
void func_A872_b12();
void func_A898_b12();
void func_A89F_b12();
void func_A8A4_b12();
void func_A8BE_b12();
void func_A8F2_b12();
void func_A90F_b12();
void func_A929_b12();
void func_A932_b12();
void func_A944_b12();
void func_A963_b12();
void func_A96C_b12();
void func_A99C_b12();
void func_A9A2_b12();
void func_A9A4_b12();
void func_A9C5_b12();
void func_A9C9_b12();
void func_A9CF_b12();
void func_A9DC_b12();
void func_A9E9_b12();
void func_A9F1_b12();
void func_A9F2_b12();
void func_A9F8_b12();
void func_AA20_b12();
void func_AA46_b12();
void func_AA68_b12();
void func_AA6C_b12();
void func_AA83_b12();
void func_AA94_b12();

// Mantra codec entries these routines call.


// ---- end of declarations ----
