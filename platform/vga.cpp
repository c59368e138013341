// The VGA stand-in (to be completed with the board work): text mode only for now.
#include "platform/platform.h"
#include "platform/video-frame.h"

void VideoBios(BiosRegisters& registers) {
  if (registers.AX == 0x0003) ClearTextScreen();
}

void PortOut(uint16_t, uint8_t) {}
