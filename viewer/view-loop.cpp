#include "viewer/view-loop.h"

#include <cstdint>

#include "common/view-state.h"
#include "display/display-modes.h"
#include "display/pixel-access.h"
#include "platform/platform.h"
#include "render/abort-key.h"
#include "render/colour-transform.h"
#include "render/render-loops.h"
#include "viewer/colour-statistics.h"

namespace {

constexpr uint8_t kEsc = 0x1B;

void RecomputeFullColour() {
  ViewState.FullColour =
      !ViewState.GreyMode && ViewState.ShowRed && ViewState.ShowGreen && ViewState.ShowBlue;
}

void ChannelRule(bool& shown) {
  if (ViewState.FullColour) {
    shown = false;
  } else if (ViewState.GreyMode) {
    // Grey is only ever on with all three channels shown: the other two stay.
    shown = false;
    ViewState.GreyMode = false;
  } else {
    shown = !shown;
  }
  RecomputeFullColour();
}

void ColourRule() {
  if (ViewState.FullColour) {
    ViewState.GreyMode = true;
  } else if (ViewState.GreyMode) {
    ViewState.GreyMode = false;
  } else {
    ViewState.ShowRed = ViewState.ShowGreen = ViewState.ShowBlue = true;
  }
  RecomputeFullColour();
}

bool SixBitCapable() {
  return ViewState.Format == ifRaw || ViewState.Format == ifPic;
}

}  // namespace

void RenderImage() {
  switch (ViewState.Format) {
    case ifTga:
      RenderTarga();
      break;
    case ifRaw:
      RenderRaw();
      break;
    case ifPic:
      RenderPic();
      break;
    case ifPxl:
      RenderPxl();
      break;
  }
}

void GreyInPlace() {
  const uint16_t width = ViewState.ShownWidth < ScreenWidth ? ViewState.ShownWidth : ScreenWidth;
  const uint16_t height =
      ViewState.ShownHeight < ScreenHeight ? ViewState.ShownHeight : ScreenHeight;
  for (uint32_t row = 0; row < height; ++row) {
    const uint16_t y = uint16_t(ViewState.WindowY + row);
    for (uint32_t column = 0; column < width; ++column) {
      const uint16_t x = uint16_t(ViewState.WindowX + column);
      uint8_t red = 0, green = 0, blue = 0;
      GetPixel(x, y, red, green, blue);
      const uint8_t grey = GreyValue(red, green, blue);
      PutPixel(x, y, grey, grey, grey);
    }
    CheckAbort();
  }
}

void ViewLoop() {
  StartStatistics();
  bool quit = false;
  while (!quit) {
    CollectStatistics();
    uint8_t key = ReadKey();
    if (key >= 'a' && key <= 'z') key = uint8_t(key - 'a' + 'A');
    switch (key) {
      case kEsc:
      case 'Q':
        quit = true;
        break;
      case '6':
      case '8':
        if (SixBitCapable()) {
          ViewState.EightBitData = key == '8';
          RenderImage();
        }
        break;
      case 'R':
        ChannelRule(ViewState.ShowRed);
        RenderImage();
        break;
      case 'G':
        ChannelRule(ViewState.ShowGreen);
        RenderImage();
        break;
      case 'B':
        ChannelRule(ViewState.ShowBlue);
        RenderImage();
        break;
      case 'C':
        ColourRule();
        if (ViewState.FullColour) {
          RenderImage();
        } else {
          GreyInPlace();
        }
        break;
      default:
        break;  // keys outside the table; a key without a character comes as 0, then its scan
                // code, each taken here on its own
    }
  }
  // The report reads a count of 0 as statistics that were not completed, unless the record was
  // full: a completed scan whose record could not have a single node counts ">0".
  if (!ScanComplete) {
    ViewState.ColourCount = 0;
    ViewState.TreeFull = false;
  }
}
