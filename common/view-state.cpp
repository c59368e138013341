#include "common/view-state.h"

#include "platform/platform.h"

ViewStateRecord ViewState;

void ResetViewState() {
  ViewState.RedMin = ViewState.GreenMin = ViewState.BlueMin = ViewState.GreyMin = 255;
  ViewState.RedMax = ViewState.GreenMax = ViewState.BlueMax = ViewState.GreyMax = 0;
  ViewState.ColourCount = 0;
  ViewState.TreeFull = false;
  ViewState.ShowRed = ViewState.ShowGreen = ViewState.ShowBlue = ViewState.FullColour = true;
  ViewState.GreyMode = false;
  ViewState.EightBitData = true;
  // Not tested here: the Targa reader refuses colour-mapped files when the block is missing.
  ViewState.ColourMap = static_cast<uint8_t*>(AllocateBlock(kColourMapBytes));
}
