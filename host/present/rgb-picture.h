// A picture in plain RGB, as the hosts' pure code hands pictures on: the thumbnail's, the text
// screen's.
#pragma once

#include <cstdint>
#include <vector>

struct RgbPicture {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rgb;  // Width × Height pixels, 3 bytes each (red, green, blue), by rows
                             // from the top
};
