/*
 * Fits each axis on its own: a 320 × 1000 picture on a 640 × 480 screen gets WindowX 160 and
 * ShownWidth 320, but WindowY 0 and ShownHeight 480.
 */
#include "render/window-placement.h"

#include <cstdint>

#include "common/view-state.h"
#include "display/display-modes.h"

void PlaceWindow() {
  ViewState.ShownWidth = ViewState.ImageWidth;
  ViewState.ShownHeight = ViewState.ImageHeight;
  if (ViewState.ShownWidth < ScreenWidth) {
    ViewState.WindowX = uint16_t((ScreenWidth - ViewState.ShownWidth) / 2);
  } else {
    ViewState.WindowX = 0;
    ViewState.ShownWidth = ScreenWidth;
  }
  if (ViewState.ShownHeight < ScreenHeight) {
    ViewState.WindowY = uint16_t((ScreenHeight - ViewState.ShownHeight) / 2);
  } else {
    ViewState.WindowY = 0;
    ViewState.ShownHeight = ScreenHeight;
  }
}
