// The Pic reader (declared here; the reader fills it in).
#pragma once

#include <cstdint>

#include "common/short-string.h"
#include "readers/image-reader.h"

void PicOpen(ShortString name);
void PicStart(ImageSize& size);
void PicNextPixel(uint16_t& x, uint16_t& y, uint8_t& red, uint8_t& green, uint8_t& blue);
void PicClose();
