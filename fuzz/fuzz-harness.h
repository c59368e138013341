// What the fuzz targets share: the input as a file that the readers open by name, the programs'
// start-up through the test double, the shown part as the render loops choose it, and the checks
// that every run must pass. The viewer's start-up is StartLikeTheViewer (viewer-start.h).
//
//   InputName(extension)       the input's name, fuzz-input.<extension>: a file in the test
//                              double's memory, never one on disk
//   BindInput(name, data)      the fuzzer's bytes become that file's whole content
//   PlaceClipped(w, h, mode)   the shown part as the render loops' window placement gives it
//                              in display mode 4 or 3 (Targa, QRT raw)
//   PlaceWhole(w, h)           the whole picture, the widest part the contract allows (MTV
//                              pic, Pixel pxl: their render loops show at most the screen)
//   PullShownPart(next)        ShownWidth × ShownHeight calls of a reader's NextPixel, checking
//                              that each pixel has the column and row the contract promises
//   CheckEnd(exitCode)         the run ended normally, with one fatal line, or with the run-time
//                              I/O error report of a short read
//
// A broken promise or an unexpected way out aborts, which the fuzzer reports as a crash with
// the input that caused it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/program-identity.h"
#include "common/view-state.h"
#include "display/display-modes.h"
#include "host/double/test-double.h"
#include "platform/platform.h"
#include "render/window-placement.h"
#include "tests/support/viewer-start.h"

namespace fuzz {

[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

// The input's name: a file in memory (the test double's), so that no run touches the disk.
inline std::string InputName(const char* extension) {
  return std::string("fuzz-input.") + extension;
}

inline void BindInput(const std::string& name, const uint8_t* data, size_t size) {
  BindMemoryFile(name, std::string(reinterpret_cast<const char*>(data), size));
}

// The window placement of the Targa and QRT raw render loops, on the screen of the mode.
inline void PlaceClipped(uint16_t width, uint16_t height, DisplayMode mode) {
  SetMode(mode);
  ViewState.ImageWidth = width;
  ViewState.ImageHeight = height;
  PlaceWindow();
}

// Every column and row: the readers of MTV pic and Pixel pxl files are asked for whole rows.
inline void PlaceWhole(uint16_t width, uint16_t height) {
  ViewState.ImageWidth = ViewState.ShownWidth = width;
  ViewState.ImageHeight = ViewState.ShownHeight = height;
}

// As a render loop pulls: row after row, ShownWidth pixels each. The render loop trusts x to be
// the column and y to lie in the shown height, since it writes at WindowY + y.
template <typename NextPixel>
void PullShownPart(NextPixel next) {
  const uint16_t width = ViewState.ShownWidth;
  const uint16_t height = ViewState.ShownHeight;
  if (width == 0 || height == 0) return;
  for (uint32_t row = 0; row < height; ++row) {
    uint16_t rowY = 0;
    for (uint32_t column = 0; column < width; ++column) {
      uint16_t x, y;
      uint8_t red, green, blue;
      next(x, y, red, green, blue);
      if (x != column) Broken("x is not the column");
      if (column == 0) rowY = y;
      if (y != rowY) Broken("y changes within a row");
      if (y >= height) Broken("y lies outside the shown height");
    }
  }
}

inline bool StartsWith(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

// The three ways a reader's run may end; anything else (a signal, another error number, a
// second line) is a fault.
inline void CheckEnd(int exitCode) {
  const std::string& error = TestDouble.Error;
  const bool oneLine = !error.empty() && error.find('\n') == error.size() - 1;
  switch (exitCode) {
    case 0:
      if (!error.empty()) Broken("a normal end wrote to standard error");
      return;
    case kFatalExitCode:
      if (!oneLine || !StartsWith(error, std::string(TextOf(ProgramName)) + ": ")) {
        Broken("a fatal end without its one message line");
      }
      return;
    case kReadPastEnd:
      if (!oneLine || !StartsWith(error, "run-time I/O error 100")) {
        Broken("a short read without its report");
      }
      return;
    default:
      Broken("an unexpected exit code");
  }
}

}  // namespace fuzz
