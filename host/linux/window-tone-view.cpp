// The window's tone through SDL2. Built where the build has SDL2's headers.
#include "host/linux/picture-view.h"
#include "host/sdl/window-tone.h"

namespace {
class SdlTone : public ViewTone {
 public:
  bool Open() override { return OpenWindowTone(); }
  void On(uint16_t hertz) override { WindowToneOn(hertz); }
  void Off() override { WindowToneOff(); }
  void Close() override { CloseWindowTone(); }
};
}  // namespace

std::unique_ptr<ViewTone> MakeWindowTone() {
  return std::make_unique<SdlTone>();
}
