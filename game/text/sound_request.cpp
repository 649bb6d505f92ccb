// Sound-effect priority request (bank 15 $F36F-$F387).
//
// A = effect number. Numbers of 29 and more return at once with the carry
// set. Otherwise the priority of the effect held in sfx_held ($0121) is
// compared with the new one's (table $F388, one byte per effect, unsigned):
// strictly higher keeps the new number out of play by storing it into
// sfx_held; equal or lower hands it to the sound driver through sfx_number
// ($00FB). Returns X = the new number, Y = the previous sfx_held, A = its
// priority, and the flags of the comparison.

#include "game/ram.h"
#include "game/text/text.h"
#include "runtime/translate.h"

// Priority byte of each sound effect, by effect number (bank 15).
constexpr uint16_t SFX_PRIORITY = 0xF388;

void func_F36F() {
    ENTER(func_F36F);
    cmp_imm(0x1D);     // F36F  CMP #$1D
    BCS(L_F387);       // F371  BCS $F387
    tax();             // F373  TAX
    ldy_abs(SFX_HELD);     // F374  LDY $0121    sfx_held
    lda_absy(SFX_PRIORITY);  // F377  LDA $F388,Y
    cmp_absx(SFX_PRIORITY);  // F37A  CMP $F388,X
    BEQ(L_F385);       // F37D  BEQ $F385
    BCC(L_F385);       // F37F  BCC $F385
    stx_abs(SFX_HELD);     // F381  STX $0121    held back
    RTS();             // F384  RTS
L_F385:
    stx_zp(SFX_NUMBER);    // F385  STX $FB      sfx_number
L_F387:
    RTS();             // F387  RTS
}
