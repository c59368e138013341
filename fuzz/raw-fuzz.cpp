// Any bytes as a QRT raw file, through the whole reader contract as the QRT raw render loop runs
// it: RawOpen, RawStart, the window placement on the 512 × 480 screen, every shown pixel,
// RawClose.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz-harness.h"
#include "readers/raw-reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::InputName("raw");
  fuzz::BindInput(path, data, size);
  StartLikeTheViewer();
  const int exitCode = RunProgram([] {
    RawOpen(path);
    ImageSize size;
    RawStart(size);
    fuzz::PlaceClipped(size.Width, size.Height, 4);
    fuzz::PullShownPart(RawNextPixel);
    RawClose();
  });
  fuzz::CheckEnd(exitCode);
  return 0;
}
