#include "display/pixel-access.h"

#include "platform/platform.h"

// The video BIOS's dot call (write dot AH=0Ch, read dot AH=0Dh, page 0); gives AX as it returns.
static uint16_t DotCall(uint16_t ax, uint16_t x, uint16_t y) {
  BiosRegisters registers;
  registers.AX = ax;
  registers.CX = x;
  registers.DX = y;
  VideoBios(registers);
  return registers.AX;
}

void PutPixel(uint16_t x, uint16_t y, uint8_t c1, uint8_t c2, uint8_t c3) {
  switch (CurrentMode) {
    case 0:
      DotCall(uint16_t(0x0C00 | c1), x, y);
      return;
    case 1:
      return;
    case 3: {
      AddressPixel(kStreamControl, x, y, 16);
      HostWrite(HSTDATA, uint16_t(c1 * 1024 + c2 * 32 + c3));
      CloseBracket();
      return;
    }
    case 4: {
      AddressPixel(kStreamControl, x, y, 32);
      HostWrite(HSTDATA, uint16_t(c1 * 256 + c2));
      HostWrite(HSTDATA, c3);  // the following word, through INCW
      CloseBracket();
      return;
    }
    default: {
      // C000h keeps INCR as found, and after a clear it is set: the read has then moved the
      // address on, so it is set again for the write, which must reach the pixel's own word.
      const BoardAddress at = AddressPixel(kSingleControl, x, y, 8);
      uint16_t word = HostRead(HSTDATA);
      if (x & 1) {
        word = uint16_t((word & 0x00FF) + c1 * 256);
      } else {
        word = uint16_t((word & 0xFF00) + c1);
      }
      SetBoardAddress(at.High, at.Low);
      HostWrite(HSTDATA, word);
      CloseBracket();
      return;
    }
  }
}

// Modes 0, 1 and the 8-bit modes; modes 3 and 4 are GetPixel's own, inline.
void GetPixelOtherModes(uint16_t x, uint16_t y, uint8_t& c1) {
  switch (CurrentMode) {
    case 0:
      c1 = uint8_t(DotCall(0x0D00, x, y));
      return;
    case 1:
      return;
    default: {
      AddressPixel(kSingleControl, x, y, 8);
      const uint16_t word = HostRead(HSTDATA);
      c1 = (x & 1) ? uint8_t(word >> 8) : uint8_t(word);
      CloseBracket();
      return;
    }
  }
}

void BeginRow(uint16_t x, uint16_t y) {
  OpenBracket(kStreamControl);
  if (CurrentMode == 3) {
    const BoardAddress at = PixelAddress(x, y, 16);
    SetBoardAddress(at.High, at.Low);
  } else if (CurrentMode == 4) {
    const BoardAddress at = PixelAddress(x, y, 32);
    SetBoardAddress(at.High, at.Low);
  }
}

void EndRow() {
  CloseBracket();
}
