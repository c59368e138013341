// The colour of a drawn pixel: the one grey formula of the system and the transform that shows
// the picture grey or with channels hidden.
//
//   GreyValue(red, green, blue)    0.2897 red + 0.6056 green + 0.1047 blue, rounded down, and one
//                                  less when that sum is a whole number above zero (white 254)
//   PutColour(red, green, blue)    the next pixel of the open run, grey when GreyMode is set,
//                                  otherwise with the hidden channels (ShowRed, ShowGreen,
//                                  ShowBlue false) written as 0
//
// The grey rule comes from weights held just below their decimals and a sum truncated toward
// zero: a whole-number sum lands one below. Integer arithmetic gives exactly that:
// N = 2897 r + 6056 g + 1047 b; grey = 0 when N = 0, else (N - 1) div 10000. Plain double
// arithmetic with the decimal weights does not (it gives v, not v - 1, for a neutral grey).
// GreyValue serves drawing in grey, the grey conversion on the screen and the grey statistics
// alike, so the three agree to the last unit. Values 0 to 31 (the 15-bit mode) go through the
// same formula.
#pragma once

#include <cstdint>

#include "common/view-state.h"
#include "display/pixel-access.h"

inline uint8_t GreyValue(uint8_t red, uint8_t green, uint8_t blue) {
  const uint32_t weighted = 2897u * red + 6056u * green + 1047u * blue;  // at most 2,550,000
  return weighted == 0 ? 0 : static_cast<uint8_t>((weighted - 1) / 10000);
}

// Only inside a run opened by BeginRow and not yet closed by EndRow.
inline void PutColour(uint8_t red, uint8_t green, uint8_t blue) {
  if (ViewState.GreyMode) {
    const uint8_t grey = GreyValue(red, green, blue);
    red = green = blue = grey;
  } else {
    if (!ViewState.ShowRed) red = 0;
    if (!ViewState.ShowGreen) green = 0;
    if (!ViewState.ShowBlue) blue = 0;
  }
  PutNextPixel(red, green, blue);
}
