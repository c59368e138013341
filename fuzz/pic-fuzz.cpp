// Any bytes as an MTV pic file, through the whole reader contract as the MTV pic render loop
// runs it: PicOpen (which parses the text header), PicStart, the whole picture as the shown
// part, every pixel, PicClose.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz-harness.h"
#include "readers/pic-reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::InputName("pic");
  fuzz::BindInput(path, data, size);
  StartLikeTheViewer();
  const int exitCode = RunProgram([] {
    PicOpen(path);
    ImageSize size;
    PicStart(size);
    fuzz::PlaceWhole(size.Width, size.Height);
    fuzz::PullShownPart(PicNextPixel);
    PicClose();
  });
  fuzz::CheckEnd(exitCode);
  return 0;
}
