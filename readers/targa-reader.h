// The Targa reader (declared here; the reader fills it in).
#pragma once

#include <cstdint>

#include "common/short-string.h"

// The 18-byte header at the start of every Targa file; multi-byte fields little-endian.
struct TgaHeader {
  uint8_t IdLength = 0;
  uint8_t MapType = 0;
  uint8_t ImageType = 0;
  uint16_t MapFirst = 0;
  uint16_t MapLength = 0;
  uint8_t MapEntrySize = 0;
  uint16_t OriginX = 0;
  uint16_t OriginY = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t PixelDepth = 0;
  uint8_t Descriptor = 0;
};

void TgaOpen(ShortString name);
void TgaReadHeader(TgaHeader& header);
void TgaNextPixel(uint16_t& x, uint16_t& y, uint8_t& red, uint8_t& green, uint8_t& blue);
void TgaClose();
