// The VGA stand-in: the video BIOS functions of interrupt 10h that the programs call, the memory
// of mode 13h and the DAC's palette and pixel mask.
//
//   VideoBios (video-bios.h), by AH (AX for the palette):
//     00h  set mode AL; bit 7 of AL keeps display memory. 03h (text): the host is told through
//          its TextModeSet hook (machine-hooks.h), which clears the text screen unless bit 7 is
//          set; 13h: 320 × 200 with 256 colours, memory cleared unless bit 7 is set. Like the BIOS,
//          every mode set loads the default palette (here a grey ramp: entry i is i / 4 in every
//          channel) and the pixel mask FFh. Other modes are not emulated and change nothing.
//     0Ch  write dot: AL colour, CX column, DX row (page in BH ignored); mode 13h only, and only
//          inside 320 × 200
//     0Dh  read dot: AL ← the colour at CX, DX; 0 outside mode 13h or outside the screen
//     1010h  set colour register BX (0 to 255): DH red, CH green, CL blue, 6 bits each
//     1015h  read colour register BX into DH, CH, CL
//   PortOut 3C6h  the DAC's pixel mask: the VGA's picture shows palette entry (dot AND mask)
//
// The board's 8-bit modes look their pixels up in the same palette (board.h).
#pragma once

#include <cstdint>

#include "machine/machine.h"
#include "machine/video-frame.h"

// VgaColour and the VGA's state are TheMachine.Vga's (machine.h).

void ResetVga();         // power-on: text mode, memory 0, the default palette, mask FFh
bool VgaGraphicsMode();  // mode 13h in force
uint8_t VgaDot(uint16_t x, uint16_t y);  // 0 outside 320 × 200
VgaColour VgaPalette(uint8_t index);
uint8_t VgaPixelMask();
uint64_t VgaChangeCount();               // grows with every change of memory, palette, mask or mode
void DecodeVgaVideo(VideoFrame& frame);  // the mode 13h picture, 320 × 200

// A DAC value of 0 to 63 as an 8-bit channel, by bit replication (63 gives 255).
inline uint8_t WidenDac(uint8_t v) {
  return uint8_t((v & 63) << 2 | (v & 63) >> 4);
}
