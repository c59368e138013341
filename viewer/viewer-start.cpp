#include "viewer/viewer-start.h"

#include "common/file-selection.h"
#include "common/program-identity.h"
#include "common/view-state.h"
#include "display/display-modes.h"
#include "viewer/view-loop.h"

void StartViewer() {
  InitDisplay();
  StartProgramIdentity();
  ResetViewState();
}

void DrawFirstPicture() {
  SetMode(4);
  ClearScreen();
  RenderImage();
}

void DrawAsTheDesktop() {
  StartViewer();
  SelectImageFileByLastExtension();
  DrawFirstPicture();
}
