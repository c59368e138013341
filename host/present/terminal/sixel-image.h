// An RGB image as a sixel image of the program's own. The palette: the 216 colours whose
// channels are whole fifths (0, 51, ... 255, each exactly a whole percentage of the sixel
// colour definition), and in the 40 registers after them the colours of the largest flat areas
// off that cube, each to the percent, where that is nearer, as the eye sees it, than the rows
// of cube colours below.
// - Runs of equal pixels along a row (eight or more, or three or more between sharp edges) are
//   flat: their own register, else each channel mixed of its two levels by rows alone, the
//   upper level on rows spread evenly down the picture, so that every column is alike and each
//   band codes as runs.
// - Everything else (smooth shades, detail) has each channel dithered by error diffusion
//   (Floyd-Steinberg) onto its six levels, the error passed only among such pixels.
// A grey's channels are equal and are treated alike, so greys stay grey; seen from the distance
// at which a dither mixes, smooth shades stay smooth. Pure: it builds the bytes and writes
// nothing.
//
//   AppendSixelImage   ESC P 0;1 q " 1;1;W;H, the colours used (# n ; 2 ; r ; g ; b in
//                      percent, the registers numbered by the number of bands that use them),
//                      then each band of six rows in passes ($ between them, - between bands):
//                      the colour of most pixels first, then the others from the left, each in
//                      the first pass where its columns are still open, # n and its sixels
//                      from where the colour before it ended to its own last column; each sixel
//                      free to set the bits of colours after it, which paint over them, chosen
//                      for the longest runs (runs of four or more as ! count); ST
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// rgb: height rows of width pixels, 3 bytes each, a row every stride bytes.
void AppendSixelImage(const uint8_t* rgb, size_t stride, int width, int height, std::string& out);
