// The picture that the video output shows, decoded from the VGA stand-in and the emulated board
// exactly as their video output would decode their memory and registers. Read by the window and
// the terminal view; the system's code never sees it.
#pragma once

#include <cstdint>
#include <vector>

enum class VideoSource {
  Text,   // text mode: no picture to show
  Vga,    // the VGA's mode 13h, 320 × 200 through its palette
  Board,  // the graphics board's own output
};

struct VideoFrame {
  uint16_t Width = 0;        // visible pixels per line
  uint16_t Height = 0;       // visible lines
  std::vector<uint8_t> Rgb;  // Width × Height pixels, 3 bytes each: red, green, blue, 0 to 255
};

// Which source drives the screen now; fills frame unless that is Text.
VideoSource DecodeVideo(VideoFrame& frame);

// A count that grows whenever anything that the picture depends on may have changed (board
// memory, display or control registers, VGA memory, palette or mode). Cheap to read.
uint64_t VideoChangeCount();
