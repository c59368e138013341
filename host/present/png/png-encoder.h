// RGB pixels as a PNG file in memory, through libpng loaded at the first PNG (a program that
// makes none starts without it): the thumbnailer's files and the terminal's iTerm2 images. The
// PNG is 8-bit RGB, not interlaced, each row filtered by its left neighbour (Sub) and compressed
// at zlib's fastest level: a picture's flat runs and gradients pack well that way, at a fraction
// of the cost of the default's search, for a file some tenths larger. Pure: it writes nothing.
//
//   LoadPng()                       loads libpng16.so.16 once; false when it cannot be loaded or
//                                   lacks a function. Safe to call from any one thread at a time.
//   EncodePng(rgb, stride, width, height, png, error)
//                                   the whole PNG in png (replacing what it held); else false,
//                                   with one line in error (no line end) saying what failed
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

bool LoadPng();
// rgb: height rows of width pixels, 3 bytes each (red, green, blue), a row every stride bytes.
bool EncodePng(const uint8_t* rgb, size_t stride, int width, int height, std::vector<uint8_t>& png,
               std::string& error);
