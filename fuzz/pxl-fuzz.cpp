// Any bytes as a Pixel pxl file, through the whole reader contract as the Pixel pxl render loop
// runs it: PxlOpen, PxlStart (always 512 × 480), every pixel, PxlClose.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz-harness.h"
#include "readers/pxl-reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::InputName("pxl");
  fuzz::BindInput(path, data, size);
  StartLikeTheViewer();
  const int exitCode = RunProgram([] {
    PxlOpen(path);
    ImageSize size;
    PxlStart(size);
    fuzz::PlaceWhole(size.Width, size.Height);
    fuzz::PullShownPart(PxlNextPixel);
    PxlClose();
  });
  fuzz::CheckEnd(exitCode);
  return 0;
}
