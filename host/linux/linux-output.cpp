// Where the picture is shown, chosen at the first switch to a graphics mode: the window when the
// build has SDL2 and a display answers, else the terminal when there is one for the picture
// (standard output, or the controlling terminal when only standard input is one) and it is not
// dumb, else nowhere. The view is refreshed from the keyboard's looks at its sources, at a
// bounded rate and only when the video output may have changed; only then is the picture
// decoded.
#include <time.h>

#include <cstdlib>
#include <string>

#include "host/linux/linux-output.h"
#include "host/linux/linux-terminal.h"
#include "host/linux/terminal-view.h"
#include "machine/video-output.h"
#if PICTOR_HAVE_SDL2
#include "host/sdl/window-tone.h"
#include "host/sdl/window.h"
#endif

namespace {
enum class View { None, Window, Terminal };

constexpr int64_t kRefreshNanos = 1000000000 / 60;

struct OutputState {
  std::string title;
  bool mayWindow = false;    // SDL2 is built in and the environment names a display
  bool mayTerminal = false;  // a terminal can show the picture
  View view = View::None;

  VideoFrame frame;
  VideoSource source = VideoSource::Text;
  bool decoded = false;  // frame and source hold the video output of decodedChange
  uint64_t decodedChange = 0;
  int64_t nextRefreshNanos = 0;

  // Keys typed in the window, oldest first.
  std::basic_string<uint8_t> windowKeys;
  size_t windowKeysTaken = 0;
  int toneState = 0;  // 1 the window's audio sounds, -1 it cannot, 0 no window
};
OutputState output;

int64_t NowNanos() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

#if PICTOR_HAVE_SDL2
bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != 0;
}
#endif

void OpenView() {
#if PICTOR_HAVE_SDL2
  if (output.mayWindow && OpenWindow(output.title, output.frame.Width, output.frame.Height)) {
    output.view = View::Window;
    // The sound device is sought now rather than at the first tone, which would lose its
    // start to the search.
    output.toneState = OpenWindowTone() ? 1 : -1;
    return;
  }
  output.mayWindow = false;  // no display answered; it will not later in this run either
#endif
  // A dumb terminal shows nothing, now or later in this run.
  output.mayTerminal = output.mayTerminal && OpenTerminalView();
  if (output.mayTerminal) output.view = View::Terminal;
}

void ShowFrame() {
#if PICTOR_HAVE_SDL2
  if (output.view == View::Window) {
    ShowInWindow(output.frame.Rgb.data(), output.frame.Width, output.frame.Height);
  }
#endif
  if (output.view == View::Terminal) {
    ShowOnTerminal(output.frame.Rgb.data(), output.frame.Width, output.frame.Height);
  }
}

bool ViewNeedsRedraw() {
#if PICTOR_HAVE_SDL2
  if (output.view == View::Window) return WindowNeedsRedraw();
#endif
  return output.view == View::Terminal && TerminalViewNeedsShow();
}
}  // namespace

void StartOutput(std::string_view fileName) {
  output.title = "Pictor - " + std::string(fileName);
  // The window system's library ends the program by itself when its display goes away; the
  // terminal is put back on that way out too.
  std::atexit(RestoreTerminal);
#if PICTOR_HAVE_SDL2
  output.mayWindow = Named("DISPLAY") || Named("WAYLAND_DISPLAY");
#endif
  output.mayTerminal = PictureTerminal() >= 0;
}

void OutputPoll() {
  if (!output.mayWindow && !output.mayTerminal) return;  // headless: nothing is ever shown
#if PICTOR_HAVE_SDL2
  if (output.view == View::Window) {
    if (output.windowKeysTaken == output.windowKeys.size()) {
      output.windowKeys.clear();
      output.windowKeysTaken = 0;
    }
    PumpWindowEvents(output.windowKeys);
  }
#endif
  const int64_t now = NowNanos();
  if (now < output.nextRefreshNanos) return;
  const uint64_t change = VideoChangeCount();
  const bool changed = !output.decoded || change != output.decodedChange;
  if (!changed && !ViewNeedsRedraw()) return;
  output.nextRefreshNanos = now + kRefreshNanos;
  if (changed) {
    output.decoded = true;
    output.decodedChange = change;
    output.source = DecodeVideo(output.frame);
  }
  if (output.source == VideoSource::Text || output.frame.Width == 0 || output.frame.Height == 0) {
    return;
  }
  if (output.view == View::None) OpenView();
  ShowFrame();
  if (output.view == View::Terminal) output.nextRefreshNanos = now + TerminalViewPauseNanos();
}

bool OutputWindowOpen() {
  return output.view == View::Window;
}

bool OutputTakeKey(uint8_t& code) {
  if (output.windowKeysTaken >= output.windowKeys.size()) return false;
  code = output.windowKeys[output.windowKeysTaken++];
  return true;
}

void OutputTextMode() {
#if PICTOR_HAVE_SDL2
  if (output.view == View::Window) {
    CloseWindowTone();
    CloseWindow();
    output.toneState = 0;
  }
#endif
  if (output.view == View::Terminal) CloseTerminalView();
  output.view = View::None;
  output.decoded = false;
  output.windowKeys.clear();
  output.windowKeysTaken = 0;
}

void OutputRestoreFromSignal() {
  TerminalViewFromSignal();
}

void OutputContinuedFromSignal() {
  TerminalViewContinued();
}

bool OutputToneAvailable() {
  return output.view == View::Window && output.toneState == 1;
}

void OutputTone(uint16_t hertz, bool on) {
#if PICTOR_HAVE_SDL2
  if (output.view != View::Window) return;
  if (on) {
    WindowToneOn(hertz);
  } else {
    WindowToneOff();
  }
#else
  (void)hertz;
  (void)on;
#endif
}
