// The picture on the screen: the board's when its video drives the screen, else the VGA's.
#include "machine/video-output.h"

#include "machine/board.h"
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

uint64_t VideoChangeCount() {
  return board_bus::Port.Changes + VgaChangeCount();
}
