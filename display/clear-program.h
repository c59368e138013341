// The screen clear on the board: a 17-word TMS34010 program that zeroes display memory from bit
// address 0 and then halts the processor.
//
//   ClearProgram        the program; words 4 and 5 (low, high) hold the number of words to zero,
//                       patched before each run and kept until the next (0 until the first)
//   ClearBoard(kb)      patches in kb × 512 words, loads the program at board address 00780000h
//                       (byte F0000h, directly behind the largest area a clear zeroes: 960 KB)
//                       and runs it; on return HSTCTL reads D800h
//
//   word  value    instruction
//   0     0550h    SETF 16,0,0        field 0 is 16 bits wide, zero-extended
//   1     5600h    XOR A0,A0          A0 <- 0, the value stored
//   2     5621h    XOR A1,A1          A1 <- 0, the address
//   3     09E2h    MOVI IL,A2         A2 <- words 4 and 5, the count
//   6     8001h    MOVE A0,*A1,0      16 zero bits at the address in A1
//   7     1201h    ADDK 16,A1         next word
//   8     1422h    SUBK 1,A2          count down
//   9     CBFCh    JRNE -4            back to word 6 while A2 is not 0
//   10    09E0h    MOVI IL,A0         A0 <- 0000D800h
//   13    09E1h    MOVI IL,A1         A1 <- C0000100h, the address of HSTCTLH
//   16    8001h    MOVE A0,*A1,0      HSTCTLH <- D800h: halted, CF, INCR and INCW set
#pragma once

#include <cstdint>

extern uint16_t ClearProgram[17];

void ClearBoard(uint16_t kilobytes);
