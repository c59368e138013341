// The Pxl reader (declared here; the reader fills it in).
#pragma once

#include <cstdint>

#include "common/short-string.h"
#include "readers/image-reader.h"

void PxlOpen(ShortString name);
void PxlStart(ImageSize& size);
void PxlNextPixel(uint16_t& x, uint16_t& y, uint8_t& red, uint8_t& green, uint8_t& blue);
void PxlClose();
