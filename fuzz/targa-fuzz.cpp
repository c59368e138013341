// Any bytes as a Targa file, through the whole reader contract as the Targa render loop runs it:
// TgaOpen, TgaReadHeader, the mode that the header asks for (mode 3, 640 × 480, for 15- and
// 16-bit colours, else mode 4, 512 × 480), the window placement, every shown pixel, TgaClose.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz-harness.h"
#include "readers/targa-reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::InputName("tga");
  fuzz::BindInput(path, data, size);
  StartLikeTheViewer();
  const int exitCode = RunProgram([] {
    TgaOpen(path);
    TgaHeader header;
    TgaReadHeader(header);
    const bool mapped = header.ImageType == 1 || header.ImageType == 9;
    const uint8_t deciding = mapped ? header.MapEntrySize : header.PixelDepth;
    const bool fiveBits = deciding == 15 || deciding == 16;
    fuzz::PlaceClipped(header.Width, header.Height, fiveBits ? 3 : 4);
    fuzz::PullShownPart(TgaNextPixel);
    TgaClose();
  });
  fuzz::CheckEnd(exitCode);
  return 0;
}
