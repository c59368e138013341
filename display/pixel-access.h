// Pixel access in every display mode.
//
//   PutPixel(x, y, c1, c2, c3)       writes one pixel
//   GetPixel(x, y, c1, c2, c3)       reads one pixel; writes only the outputs the mode gives
//   BeginRow(x, y)                   opens a run at column x of row y (the access bracket with
//                                    D800h; the address is set in modes 3 and 4 only)
//   PutNextPixel(c1, c2, c3)         writes the run's next pixel and moves one to the right
//   EndRow()                         closes the run: HSTCTL back to the word BeginRow found
//
// Pixel formats in board memory:
//   mode 0        8-bit VGA palette index, through the video BIOS (c1 only)
//   mode 1        text: no pixel access
//   modes 2, 5-7  8 bits, two pixels a word: even x in the low byte, odd x in the high (c1 only)
//   mode 3        16 bits: c1 in bits 14-10, c2 in 9-5, c3 in 4-0, formed as c1 × 1024 + c2 × 32
//                 + c3 in 16 bits without masking, so a value above 31 carries into the next
//                 field up
//   mode 4        32 bits, two words: c1 × 256 + c2, then c3
//
// The drawing code passes red, green, blue as c1, c2, c3 (0 to 255 in mode 4, 0 to 31 in mode 3).
// No operation checks its coordinates: callers keep 0 <= x < ScreenWidth, 0 <= y < ScreenHeight.
// A run holds only PutNextPixel calls: a PutPixel or GetPixel inside it would overwrite
// SavedControl and move the board's address. Streamed drawing shows only in modes 3 and 4.
#pragma once

#include <cstdint>

#include "display/display-modes.h"
#include "display/host-interface.h"

void PutPixel(uint16_t x, uint16_t y, uint8_t c1, uint8_t c2, uint8_t c3);
inline void GetPixel(uint16_t x, uint16_t y, uint8_t& c1, uint8_t& c2, uint8_t& c3);
void BeginRow(uint16_t x, uint16_t y);
void EndRow();

// Opens the access bracket with the given control word and points the board at the pixel.
inline BoardAddress AddressPixel(uint16_t control, uint16_t x, uint16_t y, uint8_t bits) {
  OpenBracket(control);
  const BoardAddress at = PixelAddress(x, y, bits);
  SetBoardAddress(at.High, at.Low);
  return at;
}

void GetPixelOtherModes(uint16_t x, uint16_t y, uint8_t& c1);

// The statistics' read-back, once a pixel: inline in the modes that the viewer draws in, each a
// read bracket that the board serves from its memory while no bus trace runs. The outputs are
// written once the bracket is closed.
inline void GetPixel(uint16_t x, uint16_t y, uint8_t& c1, uint8_t& c2, uint8_t& c3) {
  if (CurrentMode == 4) {
    // The second word is addressed again, so the read is right whatever INCR holds.
    const BoardAddress at = PixelAddress(x, y, 32);
    const BoardAddress both[2] = {at, {at.High, uint16_t(at.Low + 0x10)}};
    uint16_t words[2];
    ReadPixelWords(kSingleControl, both, 2, words);
    c1 = uint8_t(words[0] >> 8);
    c2 = uint8_t(words[0]);
    c3 = uint8_t(words[1]);
  } else if (CurrentMode == 3) {
    // Only read: the word, bit 15 included, stays as it is.
    const BoardAddress at = PixelAddress(x, y, 16);
    uint16_t word;
    ReadPixelWords(kSingleControl, &at, 1, &word);
    c1 = (word >> 10) & 31;
    c2 = (word >> 5) & 31;
    c3 = word & 31;
  } else {
    GetPixelOtherModes(x, y, c1);
  }
}

// The hot path of every drawing: the mode test and one or two HSTDATA writes, which INCW
// carries along the row (mode 4's two words go to the bus as one pair, with one address test).
inline void PutNextPixel(uint8_t c1, uint8_t c2, uint8_t c3) {
  if (CurrentMode == 4) {
    HostWritePair(HSTDATA, uint16_t(c1 * 256 + c2), c3);
  } else if (CurrentMode == 3) {
    HostWrite(HSTDATA, uint16_t(c1 * 1024 + c2 * 32 + c3));
  }
}
