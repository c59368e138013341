// The picture on the screen: the board's when its video drives the screen, else the VGA's.
#include "machine/video-output.h"

#include "machine/board.h"
#include "machine/machine.h"
#include "machine/vga.h"

VideoSource DecodeVideo(VideoFrame& frame) {
  if (BoardDrivesScreen()) {
    DecodeBoardVideo(frame);
    return VideoSource::Board;
  }
  if (VgaGraphicsMode()) {
    DecodeVgaVideo(frame);
    return VideoSource::Vga;
  }
  return VideoSource::Text;
}

VideoSource ShownVideoSource(uint16_t& width, uint16_t& height) {
  width = height = 0;
  if (BoardDrivesScreen()) {
    BoardVideoSize(width, height);
    return VideoSource::Board;
  }
  if (!VgaGraphicsMode()) return VideoSource::Text;
  width = 320;
  height = 200;
  return VideoSource::Vga;
}

uint64_t VideoChangeCount() {
  return TheMachine.Port.Changes + VgaChangeCount();
}
