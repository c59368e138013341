// The picture on the screen: the board's when its video drives the screen, else the VGA's.
#include "platform/video-frame.h"

#include "platform/board.h"
#include "platform/vga.h"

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
