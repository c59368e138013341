// The picture that the video output shows, decoded from the VGA stand-in and the emulated board
// exactly as their video output would decode their memory and registers. Read by the hosts'
// window and terminal view.
#pragma once

#include <cstdint>

#include "machine/video-frame.h"

enum class VideoSource {
  Text,   // text mode: no picture to show
  Vga,    // the VGA's mode 13h, 320 × 200 through its palette
  Board,  // the graphics board's own output
};

// Which source drives the screen now; fills frame unless that is Text.
VideoSource DecodeVideo(VideoFrame& frame);
// Which source drives the screen now and the size of its picture (0 × 0 for Text), without
// decoding anything.
VideoSource ShownVideoSource(uint16_t& width, uint16_t& height);

// A count that grows whenever anything that the picture depends on may have changed (board
// memory, display or control registers, VGA memory, palette or mode). Cheap to read.
uint64_t VideoChangeCount();
