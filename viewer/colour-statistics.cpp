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

// The smallest and largest value of one channel, kept in the loop's registers as well as in
// ViewState: nothing else writes them while the loop runs, so the copies agree, and ViewState is
// written only when one changes.
struct Range {
  uint8_t Least;
  uint8_t Most;
};

static inline void TakeMinMax(uint8_t value, Range& range, uint8_t& least, uint8_t& most) {
  if (value > range.Most) most = range.Most = value;
  if (value < range.Least) least = range.Least = value;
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
    uint8_t red = 0, green = 0, blue = 0;
    GetPixel(x, y, red, green, blue);
    if (!eightBit) {
      red >>= 2;
      green >>= 2;
      blue >>= 2;
    }
    // A colour seen before cannot move any minimum or maximum.
    if (!InsertColour(red, green, blue)) {
      TakeMinMax(red, reds, ViewState.RedMin, ViewState.RedMax);
      TakeMinMax(green, greens, ViewState.GreenMin, ViewState.GreenMax);
      TakeMinMax(blue, blues, ViewState.BlueMin, ViewState.BlueMax);
      TakeMinMax(GreyValue(red, green, blue), greys, ViewState.GreyMin, ViewState.GreyMax);
    }
    if (++x == rowEnd) {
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
