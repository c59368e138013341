// Display modes: the mode table, the driver's fields and the operations on whole modes.
//
// Mode 0 is the VGA's 320 × 200 mode 13h with 256 colours, mode 1 the 80-column text mode (the
// board's control registers set for text, then the video BIOS's mode 3), modes 2 to 7 the
// graphics board's own modes, programmed through the host interface (board-modes.h).
//
//   InitDisplay()     start-up: mode 1 recorded as in force; touches no hardware
//   SetMode(mode)     switches the hardware (also when the mode is already in force), then loads
//                     the mode's row into the driver fields
//   ClearScreen()     clears the screen of the current mode: mode 0 sets mode 13h again with
//                     clearing, mode 1 does nothing, the board modes run the board's clear
//                     program over their visible rows (480, 960, 960, 600, 768, 768 KB)
//
// Driver fields: ScreenWidth, ScreenHeight, ScreenPalette, ScreenColourBits, CurrentMode and
// SavedControl (host-interface.h). CurrentMode changes only through SetMode. A switch to a board
// mode does not clear display memory: what it held is read at the new mode's pixel size.
#pragma once

#include <cstdint>

using DisplayMode = uint8_t;  // 0 to 7

struct ModeInfo {
  uint16_t ModeWidth;      // pixels (mode 1: columns)
  uint16_t ModeHeight;     // pixels (mode 1: rows, 24 not 25)
  uint8_t ModePalette;     // 1: pixel values go through a palette
  uint8_t ModeColourBits;  // colour resolution, all channels together
};

extern const ModeInfo ModeTable[8];

extern uint16_t ScreenWidth;
extern uint16_t ScreenHeight;
extern uint8_t ScreenPalette;
extern uint8_t ScreenColourBits;
extern DisplayMode CurrentMode;

void InitDisplay();
void SetMode(DisplayMode mode);
void ClearScreen();
