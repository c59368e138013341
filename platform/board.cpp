// The emulated graphics board (to be completed with the board work).
#include "platform/platform.h"
#include "platform/video-frame.h"

uint16_t HostBusRead(uint32_t) { return 0; }
void HostBusWrite(uint32_t, uint16_t) {}

VideoSource DecodeVideo(VideoFrame&) { return VideoSource::Text; }
uint64_t VideoChangeCount() { return 0; }
