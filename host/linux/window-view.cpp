// The window's views: the picture and the PC's text screen in the one X11 window. Built where
// the build has Xlib's headers.
#include "host/linux/picture-view.h"
#include "host/present/host-clock.h"
#include "host/x11/window.h"

namespace {
bool windowOpen = false;  // the picture and the text screen share the window

class WindowView : public PictureView {
 public:
  explicit WindowView(const std::string& title) : title_(title) {}
  PacedView Paced() const override { return PacedView::Window; }
  void Prepare(int width, int height) override { PrepareWindow(title_, width, height); }
  bool Open(int width, int height, std::string& reason) override {
    if (!windowOpen) windowOpen = OpenWindow(title_, width, height, reason);
    return windowOpen;
  }
  void Show(const uint8_t* rgb, int width, int height) override {
    shown_.Began = MonotonicNanos();
    ShowInWindow(rgb, width, height);
    shown_.Busy = MonotonicNanos() - shown_.Began;
  }
  ShowTimes LastShow() const override { return shown_; }
  bool NeedsRedraw() override { return WindowNeedsRedraw(); }
  bool Gone() override { return WindowGone(); }
  void Close() override {
    if (windowOpen) CloseWindow();
    windowOpen = false;
  }
  void GatherKeys(std::basic_string<uint8_t>& keys) override { PumpWindowEvents(keys); }
  int EventFd() override { return WindowEventFd(); }
  bool EventsQueued() override { return WindowEventsQueued(); }
  bool TakesKeys() const override { return true; }

 private:
  std::string title_;
  ShowTimes shown_;
};

}  // namespace

std::unique_ptr<PictureView> MakeWindowView(const std::string& title) {
  return std::make_unique<WindowView>(title);
}

// The text screen is the same window showing other pixels: opening it where the picture's
// window is open takes that window over.
std::unique_ptr<PictureView> MakeTextScreenView(const std::string& title) {
  return std::make_unique<WindowView>(title);
}
