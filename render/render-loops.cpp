#include "render/render-loops.h"

#include <cstdint>

#include "common/view-state.h"
#include "display/display-modes.h"
#include "display/pixel-access.h"
#include "readers/pic-reader.h"
#include "readers/pxl-reader.h"
#include "readers/raw-reader.h"
#include "readers/targa-reader.h"
#include "render/abort-key.h"
#include "render/colour-transform.h"
#include "render/window-placement.h"

namespace {

using NextPixelOperation = void(uint16_t& x, uint16_t& y, uint8_t& red, uint8_t& green,
                                uint8_t& blue);

template <bool Widen, bool Direct>
inline void WritePixel(uint8_t red, uint8_t green, uint8_t blue) {
  if constexpr (Widen) {
    // Stored 6-bit values: shifted left by two, the low 8 bits kept (a stored 100 wraps).
    red = uint8_t(red << 2);
    green = uint8_t(green << 2);
    blue = uint8_t(blue << 2);
  }
  if constexpr (Direct) {
    PutNextPixel(red, green, blue);
  } else {
    PutColour(red, green, blue);
  }
}

// The rows of one drawing; the reader's x is never used, its y once per row.
template <NextPixelOperation NextPixel, bool Widen, bool Direct>
void DrawRowsAs() {
  const uint16_t width = ViewState.ShownWidth;
  const uint16_t height = ViewState.ShownHeight;
  const uint16_t left = ViewState.WindowX;
  const uint16_t top = ViewState.WindowY;
  uint16_t x, y;
  uint8_t red, green, blue;
  for (uint32_t row = 0; row < height; ++row) {
    NextPixel(x, y, red, green, blue);
    BeginRow(left, uint16_t(top + y));
    WritePixel<Widen, Direct>(red, green, blue);
    for (uint32_t column = 1; column < width; ++column) {
      NextPixel(x, y, red, green, blue);
      WritePixel<Widen, Direct>(red, green, blue);
    }
    EndRow();
    CheckAbort();
  }
}

// Chooses the path once for the whole drawing.
template <NextPixelOperation NextPixel>
void DrawRows(bool widen) {
  if (ViewState.ShownWidth == 0 || ViewState.ShownHeight == 0) return;
  const bool direct = ViewState.FullColour;
  if (widen && direct) DrawRowsAs<NextPixel, true, true>();
  if (widen && !direct) DrawRowsAs<NextPixel, true, false>();
  if (!widen && direct) DrawRowsAs<NextPixel, false, true>();
  if (!widen && !direct) DrawRowsAs<NextPixel, false, false>();
}

void TakeSize(const ImageSize& size) {
  ViewState.ImageWidth = size.Width;
  ViewState.ImageHeight = size.Height;
  ViewState.PixelDepth = 24;
}

// An MTV pic picture stands at the screen's corner. One larger than the screen is cut to it, so
// that nothing is written outside the screen and the statistics read only what is shown; its
// reader still consumes whole stored rows. A picture that fits is shown whole.
void PlaceAtCorner() {
  ViewState.ShownWidth = ViewState.ImageWidth < ScreenWidth ? ViewState.ImageWidth : ScreenWidth;
  ViewState.ShownHeight =
      ViewState.ImageHeight < ScreenHeight ? ViewState.ImageHeight : ScreenHeight;
  ViewState.WindowX = 0;
  ViewState.WindowY = 0;
}

}  // namespace

void RenderTarga() {
  TgaOpen(ViewState.FileName);
  TgaHeader header;
  TgaReadHeader(header);
  ViewState.ImageWidth = header.Width;
  ViewState.ImageHeight = header.Height;
  ViewState.PixelDepth = header.PixelDepth;
  // Colour-mapped pictures show the colours of their map entries.
  const bool mapped = header.ImageType == 1 || header.ImageType == 9;
  const uint8_t colourBits = mapped ? header.MapEntrySize : header.PixelDepth;
  if (colourBits == 15 || colourBits == 16) SetMode(3);
  PlaceWindow();
  DrawRows<TgaNextPixel>(false);
  TgaClose();
}

void RenderRaw() {
  RawOpen(ViewState.FileName);
  ImageSize size;
  RawStart(size);
  TakeSize(size);
  PlaceWindow();
  DrawRows<RawNextPixel>(!ViewState.EightBitData);
  RawClose();
}

void RenderPic() {
  PicOpen(ViewState.FileName);
  ImageSize size;
  PicStart(size);
  TakeSize(size);
  PlaceAtCorner();
  DrawRows<PicNextPixel>(!ViewState.EightBitData);
  PicClose();
}

void RenderPxl() {
  PxlOpen(ViewState.FileName);
  ImageSize size;
  PxlStart(size);
  TakeSize(size);
  ViewState.ShownWidth = ViewState.ImageWidth;
  ViewState.ShownHeight = ViewState.ImageHeight;
  ViewState.WindowX = 0;
  ViewState.WindowY = 0;
  DrawRows<PxlNextPixel>(false);
  PxlClose();
}
