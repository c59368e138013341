#include <cstdlib>
#include <utility>

#include "host/linux/linux-terminal.h"
#include "host/linux/picture-view.h"
#include "host/linux/terminal-view.h"
#if PICTOR_HAVE_X11
#include "host/x11/display-probe.h"
#endif

namespace {
class TerminalPictureView : public PictureView {
 public:
  PacedView Paced() const override { return PacedView::Terminal; }
  bool Open(int, int, std::string&) override { return OpenTerminalView(); }
  void Show(const uint8_t* rgb, int width, int height) override {
    ShowOnTerminal(rgb, width, height);
  }
  ShowTimes LastShow() const override { return TerminalViewLastShow(); }
  bool NeedsRedraw() override { return TerminalViewNeedsShow(); }
  void Close() override { CloseTerminalView(); }
  void FromSignal() override { TerminalViewFromSignal(); }
  void ContinuedFromSignal() override { TerminalViewContinued(); }
};

// A variable set to an empty string counts as unset. Without X11 nothing calls this, hence the
// attribute against an unused-function warning.
[[maybe_unused]] bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != 0;
}
}  // namespace

std::unique_ptr<PictureView> MakeTerminalView() {
  return std::make_unique<TerminalPictureView>();
}

Views MakeViews(const std::string& title, bool askDisplay) {
  Views views;
#if PICTOR_HAVE_X11
  // A Wayland compositor without X gets its notice at the first picture.
  if (Named("DISPLAY") || Named("WAYLAND_DISPLAY")) {
    // Asked as the program starts: the set-up sent now, or a child forked while it is small.
    if (askDisplay) StartDisplayProbe();
    views.window = MakeWindowView(title);
#if PICTOR_HAVE_SDL2
    views.window = WithWindowTone(std::move(views.window));
#endif
    views.textScreen = MakeTextScreenView(title);
  }
#else
  (void)title;
  (void)askDisplay;
#endif
  if (PictureTerminal() >= 0) views.terminal = MakeTerminalView();
  return views;
}
