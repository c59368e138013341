// The VGA as the PC's programs reach it: the video BIOS (interrupt 10h) and the DAC's ports,
// served by the VGA stand-in (vga.h). Functions used: AH=00h set mode (AL 03h text, 13h graphics
// cleared, 93h graphics kept), AH=0Ch write dot, AH=0Dh read dot, AX=1010h set colour register,
// AX=1015h read colour register; port 3C6h, the pixel mask.
#pragma once

#include <cstdint>

struct BiosRegisters {
  uint16_t AX = 0, BX = 0, CX = 0, DX = 0;
};

void VideoBios(BiosRegisters& registers);
void PortOut(uint16_t port, uint8_t value);
