// One picture as the video output shows it: what the window and the terminal view draw. The
// system's code never sees it.
#pragma once

#include <cstdint>
#include <vector>

struct VideoFrame {
  uint16_t Width = 0;        // visible pixels per line
  uint16_t Height = 0;       // visible lines
  std::vector<uint8_t> Rgb;  // Width × Height pixels, 3 bytes each: red, green, blue, 0 to 255
};
