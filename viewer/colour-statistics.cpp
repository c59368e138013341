#include "viewer/colour-statistics.h"

#include "common/view-state.h"
#include "display/pixel-access.h"
#include "platform/platform.h"
#include "render/colour-transform.h"
#include "viewer/colour-tree.h"

uint16_t ScanX = 0;
uint16_t ScanY = 0;
bool ScanComplete = false;

void StartStatistics() {
  StartColourTree();
  ScanX = ViewState.WindowX;
  ScanY = ViewState.WindowY;
  ScanComplete = ViewState.ShownWidth == 0 || ViewState.ShownHeight == 0;
}

// The smallest and largest value of one channel, kept in the loop's registers and written to
// ViewState before anything else can run.
struct Range {
  uint8_t Least;
  uint8_t Most;
};

static inline void TakeMinMax(uint8_t value, Range& range) {
  if (value > range.Most) range.Most = value;
  if (value < range.Least) range.Least = value;
}

void CollectStatistics() {
  // Constant while the loop runs: the window and the data width change only in a re-drawing or
  // a key's handling, never between two pixels.
  const uint16_t rowStart = ViewState.WindowX;
  const uint16_t rowEnd = uint16_t(ViewState.WindowX + ViewState.ShownWidth);
  const uint16_t scanEnd = uint16_t(ViewState.WindowY + ViewState.ShownHeight);
  const bool eightBit = ViewState.EightBitData;
  Range reds{ViewState.RedMin, ViewState.RedMax};
  Range greens{ViewState.GreenMin, ViewState.GreenMax};
  Range blues{ViewState.BlueMin, ViewState.BlueMax};
  Range greys{ViewState.GreyMin, ViewState.GreyMax};
  uint16_t x = ScanX;
  uint16_t y = ScanY;
  while (!KeyWaiting() && !ScanComplete && ViewState.FullColour) {
    // This pixel and those after it in its row whose key tests the host has answered already
    // (quiet calls): each of those tests answers false, with nothing else between the pixels,
    // so they are read in one step where the board can serve that, then counted in turn.
    const uint32_t left = uint16_t(rowEnd - x);
    const uint32_t count = 1 + TakeQuietKeyCalls((left < kPixelRunMost ? left : kPixelRunMost) - 1);
    uint32_t colours[kPixelRunMost];
    if (count == 1 || !GetPixelRun(x, y, count, colours)) {
      for (uint32_t k = 0; k < count; ++k) {
        uint8_t red = 0, green = 0, blue = 0;
        GetPixel(uint16_t(x + k), y, red, green, blue);
        colours[k] = uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
      }
    }
    if (!eightBit) {
      for (uint32_t k = 0; k < count; ++k) colours[k] = colours[k] >> 2 & 0x3F3F3Fu;
    }
    // A colour seen before cannot move any minimum or maximum: only the others are looked at.
    uint32_t fresh[kPixelRunMost];
    const uint32_t found = InsertColours(colours, count, fresh);
    for (uint32_t k = 0; k < found; ++k) {
      const uint8_t red = uint8_t(fresh[k] >> 16), green = uint8_t(fresh[k] >> 8);
      const uint8_t blue = uint8_t(fresh[k]);
      TakeMinMax(red, reds);
      TakeMinMax(green, greens);
      TakeMinMax(blue, blues);
      TakeMinMax(GreyValue(red, green, blue), greys);
    }
    ViewState.RedMin = reds.Least;
    ViewState.RedMax = reds.Most;
    ViewState.GreenMin = greens.Least;
    ViewState.GreenMax = greens.Most;
    ViewState.BlueMin = blues.Least;
    ViewState.BlueMax = blues.Most;
    ViewState.GreyMin = greys.Least;
    ViewState.GreyMax = greys.Most;
    x = uint16_t(x + count);
    if (x == rowEnd) {
      x = rowStart;
      ScanY = ++y;
      if (y == scanEnd) {
        ScanX = x;
        ScanComplete = true;
        Beep();
        Beep();
      }
    }
    ScanX = x;
  }
}

void Beep() {
  SpeakerOn(440);
  Delay(200);
  SpeakerOff();
}
