/*
 * Reads the shown window back from the screen in idle time and gathers its colour count, minima
 * and maxima in ViewState. StartStatistics must come first; ScanX and ScanY then keep the place
 * between calls of CollectStatistics, which returns as soon as a key waits.
 */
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

static inline void TakeMinMax(uint8_t value, uint8_t& least, uint8_t& most) {
  if (value > most) most = value;
  // Not an else branch: the first colour may be both least and most.
  if (value < least) least = value;
}

void CollectStatistics() {
  while (!KeyWaiting() && !ScanComplete && ViewState.FullColour) {
    uint8_t red = 0, green = 0, blue = 0;
    GetPixel(ScanX, ScanY, red, green, blue);
    if (!ViewState.EightBitData) {
      red >>= 2;
      green >>= 2;
      blue >>= 2;
    }
    // A colour seen before cannot move any minimum or maximum.
    if (!InsertColour(red, green, blue)) {
      TakeMinMax(red, ViewState.RedMin, ViewState.RedMax);
      TakeMinMax(green, ViewState.GreenMin, ViewState.GreenMax);
      TakeMinMax(blue, ViewState.BlueMin, ViewState.BlueMax);
      TakeMinMax(GreyValue(red, green, blue), ViewState.GreyMin, ViewState.GreyMax);
    }
    // The sum is cut to 16 bits just as ScanX is, so the two still meet if it wraps. With WindowX
    // 10 and 20 columns, 30 sends the scan back to 10.
    if (++ScanX == uint16_t(ViewState.WindowX + ViewState.ShownWidth)) {
      ScanX = ViewState.WindowX;
      if (++ScanY == uint16_t(ViewState.WindowY + ViewState.ShownHeight)) {
        ScanComplete = true;
        Beep();
        Beep();
      }
    }
  }
}

void Beep() {
  SpeakerOn(440);
  Delay(200);
  SpeakerOff();
}
