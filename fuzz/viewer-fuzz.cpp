// Any bytes as the image file of the viewer's whole run, with keys: the first drawing, the view
// loop (statistics in the idle time, the keys, re-drawings and the grey conversion), text mode
// and the report. The run is PictorMain's after the file selection, but for the board's clear,
// which a fresh board does not need (its memory is all zero).
//
// The input: byte 0 chooses the format (its value mod 4: tga, raw, pic, pxl); byte 1 gives the
// number of keys k (its value mod 8); then k pairs of a key code and a delay, each key becoming
// available 64 × delay polls after the one before; the rest is the file.
//
// Besides the ways out (fuzz-harness.h), a drawing must stay on the screen: nothing may be
// written to the board's memory below the screen's last row.
#include <cstddef>
#include <cstdint>

#include "display/display-modes.h"
#include "fuzz/fuzz-harness.h"
#include "machine/board-bus.h"
#include "machine/machine.h"
#include "viewer/statistics-report.h"
#include "viewer/view-loop.h"

namespace {

// Both board modes of the viewer have 480 rows of 16384 bits, 1024 words each.
constexpr uint32_t kScreenWords = 480u * 1024u;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const ImageFormat kFormats[] = {ifTga, ifRaw, ifPic, ifPxl};
  const unsigned format = data[0] % 4;
  const size_t keys = data[1] % 8;
  if (size < 2 + 2 * keys) return 0;
  static const std::string paths[] = {fuzz::InputName("tga"), fuzz::InputName("raw"),
                                      fuzz::InputName("pic"), fuzz::InputName("pxl")};
  const std::string& path = paths[format];
  fuzz::BindInput(path, data + 2 + 2 * keys, size - 2 - 2 * keys);

  StartLikeTheViewer();
  uint64_t due = 0;
  for (size_t k = 0; k < keys; ++k) {
    due += 64u * data[2 + 2 * k + 1];
    TestDouble.Keys.push_back({data[2 + 2 * k], due});
  }
  ViewState.FileName = path;
  ViewState.Format = kFormats[format];
  const int exitCode = RunProgram([] {
    SetMode(4);
    RenderImage();
    ViewLoop();
    SetMode(1);
    ReportStatistics();
  });
  fuzz::CheckEnd(exitCode);
  for (uint32_t word = kScreenWords; word < board_bus::kDisplayWords; ++word) {
    if (TheMachine.DisplayMemory[word] != 0) fuzz::Broken("a write below the screen");
  }
  if (exitCode == 0 && (ViewState.WindowX + ViewState.ShownWidth > 640 ||
                        ViewState.WindowY + ViewState.ShownHeight > 480)) {
    fuzz::Broken("a window that leaves the screen");
  }
  return 0;
}
