// The board's timing and control values of each board mode, and those of the text mode.
//
// ModeTimings[mode - 2] is the record of board mode 2 to 7. SetBoardMode reads its first 15
// words: the ten display registers (C0000000h to C0000090h), HCOUNT (C00001B0h) and the values
// for the board's own control registers at 060000C0h, 060000E0h and 06000020h. The last four
// words describe the mode and are read by no operation. RestoreTextMode uses the Text... values
// in the same roles.
#pragma once

#include <cstdint>

struct ModeTiming {
  // HESYNC, HEBLNK, HSBLNK, HTOTAL, VESYNC, VEBLNK, VSBLNK, VTOTAL, DPYCTL, DPYSTRT
  uint16_t Display[10];
  uint16_t Hcount;
  uint16_t Board0C0;                       // board control register 060000C0h
  uint16_t Board0E0First, Board0E0Second;  // ORed together into 060000E0h
  uint16_t Board020;                       // board control register 06000020h
  uint16_t Width, Height, BitsPerPixel, RowBits;
};
static_assert(sizeof(ModeTiming) == 19 * 2, "19 words");

extern const ModeTiming ModeTimings[6];

constexpr uint16_t TextBoard0C0 = 0x0002;
constexpr uint16_t TextBoard0E0First = 0x0000, TextBoard0E0Second = 0x000C;
constexpr uint16_t TextPixelMask = 0x004B;  // its low byte goes to the VGA's port 3C6h
