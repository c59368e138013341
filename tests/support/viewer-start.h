// The viewer's start-up through the test double, one for the tests, the fuzz targets and the
// benchmarks:
//
//   kViewerPath             the program's path as DOS gives it, so that ProgramName is Pictor
//   StartLikeTheViewer()    a fresh double under kViewerPath, then the viewer's own start-up
//                           (StartViewer), as the program starts
//   StartOnClearedScreen()  that, then the board in mode 4 and cleared: the state that the first
//                           drawing finds
#pragma once

#include "display/display-modes.h"
#include "host/double/test-double.h"
#include "viewer/viewer-start.h"

inline constexpr char kViewerPath[] = "/bin/PICTOR.EXE";

inline void StartLikeTheViewer() {
  ResetTestDouble();
  TestDouble.ExecutablePath = kViewerPath;
  StartViewer();
}

inline void StartOnClearedScreen() {
  StartLikeTheViewer();
  SetMode(4);
  ClearScreen();
}
