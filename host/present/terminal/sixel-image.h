// An RGB image as a sixel image of the program's own: a fixed palette of the 216 colours whose
// channels are whole fifths (0, 51, ... 255, each exactly a whole percentage of the sixel
// colour definition), the same for every frame, each channel dithered by error diffusion
// (Floyd-Steinberg) onto its six levels. A grey's channels are equal and their errors equal, so
// greys stay grey; seen from the distance at which a dither mixes, smooth shades stay smooth.
// Pure: it builds the bytes and writes nothing.
//
//   AppendSixelImage   ESC P 0;1 q " 1;1;W;H, the colours used (# n ; 2 ; r ; g ; b in
//                      percent), then each band of six rows: for each colour in it, # n and its
//                      sixels to its last one (runs of four or more as ! count), $ between
//                      colours, - between bands; ST
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// rgb: height rows of width pixels, 3 bytes each, a row every stride bytes.
void AppendSixelImage(const uint8_t* rgb, size_t stride, int width, int height, std::string& out);
