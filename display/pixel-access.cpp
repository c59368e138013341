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

// Opens the access bracket with the given control word and points the board at the pixel.
static inline BoardAddress AddressPixel(uint16_t control, uint16_t x, uint16_t y, unsigned bits) {
  OpenBracket(control);
  const BoardAddress at = PixelAddress(x, y, bits);
  SetBoardAddress(at.High, at.Low);
  return at;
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

void GetPixel(uint16_t x, uint16_t y, uint8_t& c1, uint8_t& c2, uint8_t& c3) {
  switch (CurrentMode) {
    case 0:
      c1 = uint8_t(DotCall(0x0D00, x, y));
      return;
    case 1:
      return;
    case 3: {
      // Only read: the word, bit 15 included, stays as it is.
      AddressPixel(kSingleControl, x, y, 16);
      const uint16_t word = HostRead(HSTDATA);
      c1 = (word >> 10) & 31;
      c2 = (word >> 5) & 31;
      c3 = word & 31;
      CloseBracket();
      return;
    }
    case 4: {
      // The second word is addressed again, so the read is right whatever INCR holds.
      const BoardAddress at = AddressPixel(kSingleControl, x, y, 32);
      uint16_t word = HostRead(HSTDATA);
      c1 = uint8_t(word >> 8);
      c2 = uint8_t(word);
      SetBoardAddress(at.High, uint16_t(at.Low + 0x10));
      word = HostRead(HSTDATA);
      c3 = uint8_t(word);
      CloseBracket();
      return;
    }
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
