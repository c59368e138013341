// The VGA's colour registers through the video BIOS. No operation of the system calls these;
// the board's 8-bit modes show their pixels through the same palette.
//
//   SetColourRegister(index, r, g, b)   interrupt 10h AX = 1010h: BX index, DH red, CH green,
//                                       CL blue, 0 to 63 each
//   GetColourRegister(index, r, g, b)   interrupt 10h AX = 1015h: red, green, blue come back in
//                                       DH, CH, CL
#pragma once

#include <cstdint>

void SetColourRegister(uint16_t index, uint8_t red, uint8_t green, uint8_t blue);
void GetColourRegister(uint16_t index, uint8_t& red, uint8_t& green, uint8_t& blue);
