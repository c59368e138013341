/*
 * Both calls are stateless: red travels alone in the high byte of DX, while green and blue share
 * CX.
 */
#include "display/palette.h"

#include "platform/platform.h"

void SetColourRegister(uint16_t index, uint8_t red, uint8_t green, uint8_t blue) {
  BiosRegisters registers;
  registers.AX = 0x1010;
  registers.BX = index;
  registers.DX = uint16_t(red << 8);
  // Green 63 with blue 10 packs to 3F0Ah.
  registers.CX = uint16_t(green << 8 | blue);
  VideoBios(registers);
}

void GetColourRegister(uint16_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
  BiosRegisters registers;
  registers.AX = 0x1015;
  registers.BX = index;
  VideoBios(registers);
  red = uint8_t(registers.DX >> 8);
  green = uint8_t(registers.CX >> 8);
  blue = uint8_t(registers.CX);
}
