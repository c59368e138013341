#include "display/clear-program.h"

#include "display/host-interface.h"

uint16_t ClearProgram[17] = {
    0x0550, 0x5600, 0x5621, 0x09E2, 0x0000, 0x0000, 0x8001, 0x1201, 0x1422,
    0xCBFC, 0x09E0, 0xD800, 0x0000, 0x09E1, 0x0100, 0xC000, 0x8001,
};

constexpr uint16_t kProgramHigh = 0x0078, kProgramLow = 0x0000;

void ClearBoard(uint16_t kilobytes) {
  // kilobytes × 512 words, as a 32-bit count in two halves: 960 KB gives 0007h:8000h.
  ClearProgram[4] = uint16_t(kilobytes << 9);
  ClearProgram[5] = uint16_t(kilobytes >> 7);
  WriteBoardWords(kProgramHigh, kProgramLow, 17, ClearProgram);
  RunBoardProgram(kProgramHigh, kProgramLow);
}
