// The window with its tone through SDL2 (host/sdl/window-tone.h): the sound device is sought at
// the first tone after the window opens, off the way to the first picture, and closed once the
// tones have been silent a second, so that an idle viewer has no audio thread (the next tone
// opens it again), at the return to text mode and with the window. Built where the build has
// SDL2's headers.
#include <utility>

#include "host/linux/picture-view.h"
#include "host/present/host-clock.h"
#include "host/sdl/window-tone.h"

namespace {
constexpr int64_t kToneRestNanos = 1000000000;

class ToneWindowView : public PictureView {
 public:
  explicit ToneWindowView(std::unique_ptr<PictureView> window) : window_(std::move(window)) {}
  PacedView Paced() const override { return window_->Paced(); }
  void Prepare(int width, int height) override { window_->Prepare(width, height); }
  bool Open(int width, int height, std::string& reason) override {
    EndTone();
    return window_->Open(width, height, reason);
  }
  void Show(const uint8_t* rgb, int width, int height) override {
    window_->Show(rgb, width, height);
  }
  ShowTimes LastShow() const override { return window_->LastShow(); }
  bool NeedsRedraw() override { return window_->NeedsRedraw(); }
  bool Gone() override { return window_->Gone(); }
  void Close() override {
    EndTone();
    window_->Close();
  }
  void GatherKeys(std::basic_string<uint8_t>& keys) override { window_->GatherKeys(keys); }
  int EventFd() override { return window_->EventFd(); }
  bool EventsQueued() override { return window_->EventsQueued(); }
  bool TakesKeys() const override { return window_->TakesKeys(); }

  bool ToneAvailable() override {
    if (state_ == 0) state_ = OpenWindowTone() ? 1 : -1;
    return state_ == 1;
  }
  void Tone(uint16_t hertz, bool on) override {
    on_ = on;
    if (on) {
      WindowToneOn(hertz);
    } else {
      WindowToneOff();
      offNanos_ = MonotonicNanos();
    }
  }
  void EndTone() override {
    if (state_ == 1) CloseWindowTone();
    state_ = 0;
  }
  int64_t Rest(int64_t now) override {
    if (state_ != 1 || on_) return kNeverDue;
    if (now - offNanos_ < kToneRestNanos) return offNanos_ + kToneRestNanos;
    EndTone();
    return kNeverDue;
  }

 private:
  std::unique_ptr<PictureView> window_;
  int state_ = 0;  // 1 the sound device is open, -1 it cannot be, 0 not sought yet
  bool on_ = false;
  int64_t offNanos_ = 0;  // when the last tone ended
};
}  // namespace

std::unique_ptr<PictureView> WithWindowTone(std::unique_ptr<PictureView> window) {
  return std::make_unique<ToneWindowView>(std::move(window));
}
