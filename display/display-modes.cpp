#include "display/display-modes.h"

#include "platform/platform.h"

const ModeInfo ModeTable[8] = {
    {320, 200, 1, 18}, {80, 24, 1, 0},    {640, 480, 1, 24}, {640, 480, 0, 15},
    {512, 480, 0, 24}, {800, 600, 1, 24}, {1024, 768, 1, 24}, {1024, 768, 1, 24},
};

uint16_t ScreenWidth;
uint16_t ScreenHeight;
uint8_t ScreenPalette;
uint8_t ScreenColourBits;
DisplayMode CurrentMode;

static void LoadModeFields(DisplayMode mode) {
  CurrentMode = mode;
  ScreenWidth = ModeTable[mode].ModeWidth;
  ScreenHeight = ModeTable[mode].ModeHeight;
  ScreenPalette = ModeTable[mode].ModePalette;
  ScreenColourBits = ModeTable[mode].ModeColourBits;
}

void InitDisplay() { LoadModeFields(1); }

// The board modes arrive with the board driver; until then only the text mode switches.
void SetMode(DisplayMode mode) {
  if (mode == 1) {
    BiosRegisters registers;
    registers.AX = 0x0003;
    VideoBios(registers);
  }
  LoadModeFields(mode);
}

void ClearScreen() {}
