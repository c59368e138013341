#include "display/display-modes.h"

#include "display/board-modes.h"
#include "display/clear-program.h"
#include "display/host-interface.h"
#include "display/mode-timing.h"

const ModeInfo ModeTable[8] = {
    {320, 200, 1, 18},   // 0: VGA mode 13h
    {80, 24, 1, 0},      // 1: text mode 3
    {640, 480, 1, 24},   // 2: board, 8-bit pixels
    {640, 480, 0, 15},   // 3: board, 16-bit pixels, 5 bits per channel
    {512, 480, 0, 24},   // 4: board, 32-bit pixels, 8 bits per channel
    {800, 600, 1, 24},   // 5: board, 8-bit pixels
    {1024, 768, 1, 24},  // 6: board, 8-bit pixels, interlaced
    {1024, 768, 1, 24},  // 7: board, 8-bit pixels
};

// The driver's fields, one set for the program.
uint16_t ScreenWidth;
uint16_t ScreenHeight;
uint8_t ScreenPalette;
uint8_t ScreenColourBits;
DisplayMode CurrentMode;
uint16_t SavedControl;

static void LoadModeFields(DisplayMode mode) {
  CurrentMode = mode;
  ScreenWidth = ModeTable[mode].ModeWidth;
  ScreenHeight = ModeTable[mode].ModeHeight;
  ScreenPalette = ModeTable[mode].ModePalette;
  ScreenColourBits = ModeTable[mode].ModeColourBits;
}

void InitDisplay() {
  LoadModeFields(1);
}

void SetMode(DisplayMode mode) {
  if (mode == 0) {
    SetVgaMode(false);
  } else if (mode == 1) {
    RestoreTextMode();
  } else {
    SetBoardMode(ModeTimings[mode - 2]);
  }
  LoadModeFields(mode);
}

void ClearScreen() {
  switch (CurrentMode) {
    case 0:
      SetVgaMode(true);
      break;
    case 1:
      break;
    case 2:
      ClearBoard(480);
      break;
    case 3:
    case 4:
      ClearBoard(960);
      break;
    case 5:
      ClearBoard(600);
      break;
    case 6:
    case 7:
      ClearBoard(768);
      break;
  }
}
