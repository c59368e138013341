// Display modes: the mode table, the driver's fields and the operations on whole modes.
//
// Mode 0 is the VGA's 320 × 200 mode 13h, mode 1 the 80-column text mode, modes 2 to 7 the
// graphics board's own modes (programmed through the host interface).
//
//   InitDisplay()     start-up: mode 1 recorded as in force; touches no hardware
//   SetMode(mode)     switches the display, then loads the mode's row into the driver fields
//   ClearScreen()     clears the screen of the current mode
#pragma once

#include <cstdint>

using DisplayMode = uint8_t;  // 0 to 7

struct ModeInfo {
  uint16_t ModeWidth;       // pixels (mode 1: columns)
  uint16_t ModeHeight;      // pixels (mode 1: rows)
  uint8_t ModePalette;      // 1: pixel values go through a palette
  uint8_t ModeColourBits;   // colour resolution, all channels together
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
