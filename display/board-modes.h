// The mode switches below SetMode: the board's own modes, the return to text mode, and the
// VGA's mode 13h.
//
//   SetBoardMode(timing)  programs the board for a mode 2 to 7; leaves HSTCTL at C000h and
//                         display memory as it was
//   RestoreTextMode()     the board's control registers back to text, the VGA's pixel mask,
//                         then the video BIOS's text mode 3 (which clears the screen); leaves
//                         HSTCTL at D800h
//   SetVgaMode(clear)     the video BIOS's mode 13h, AL 13h clearing its memory, 93h keeping it
//
// Bit 3 of board register 060000C0h is set while the other two control registers are written
// and cleared at the end.
#pragma once

#include "display/mode-timing.h"

void SetBoardMode(const ModeTiming& timing);
void RestoreTextMode();
void SetVgaMode(bool clear);
