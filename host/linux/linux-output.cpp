// Where the picture is shown, chosen at the first switch to a graphics mode: the window when the
// build has SDL2 and a display answers, else the terminal when standard output is one, else
// nowhere. The view is refreshed from the keyboard's looks at its sources, at most about 60
// times a second and only when the video output may have changed; only then is the picture
// decoded and scaled.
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

std::string title;
bool mayWindow = false;    // SDL2 is built in and the environment names a display
bool mayTerminal = false;  // standard output is a terminal
View view = View::None;

VideoFrame frame;
VideoSource source = VideoSource::Text;
bool decoded = false;  // frame and source hold the video output of decodedChange
uint64_t decodedChange = 0;
int64_t lastRefreshNanos = 0;

// Keys typed in the window, oldest first.
std::basic_string<uint8_t> windowKeys;
size_t windowKeysTaken = 0;
#if PICTOR_HAVE_SDL2
int toneState = 0;  // 1 the window's audio sounds, -1 it cannot, 0 no window
#endif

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
  if (mayWindow && OpenWindow(title, frame.Width, frame.Height)) {
    view = View::Window;
    // The sound device is sought now rather than at the first tone, which would lose its
    // start to the search.
    toneState = OpenWindowTone() ? 1 : -1;
    return;
  }
  mayWindow = false;  // no display answered; it will not later in this run either
#endif
  if (mayTerminal) {
    OpenTerminalView();
    view = View::Terminal;
  }
}

void ShowFrame() {
#if PICTOR_HAVE_SDL2
  if (view == View::Window) ShowInWindow(frame.Rgb.data(), frame.Width, frame.Height);
#endif
  if (view == View::Terminal) ShowOnTerminal(frame.Rgb.data(), frame.Width, frame.Height);
}

bool ViewNeedsRedraw() {
#if PICTOR_HAVE_SDL2
  if (view == View::Window) return WindowNeedsRedraw();
#endif
  return view == View::Terminal && TerminalViewResized();
}
}  // namespace

void StartOutput(std::string_view fileName) {
  title = "Pictor - " + std::string(fileName);
  // The window system's library ends the program by itself when its display goes away; the
  // terminal is put back on that way out too.
  std::atexit(RestoreTerminal);
#if PICTOR_HAVE_SDL2
  mayWindow = Named("DISPLAY") || Named("WAYLAND_DISPLAY");
#endif
  mayTerminal = StdoutIsTerminal();
}

void OutputPoll() {
  if (!mayWindow && !mayTerminal) return;  // headless: nothing is ever shown
#if PICTOR_HAVE_SDL2
  if (view == View::Window) {
    if (windowKeysTaken == windowKeys.size()) {
      windowKeys.clear();
      windowKeysTaken = 0;
    }
    PumpWindowEvents(windowKeys);
  }
#endif
  const int64_t now = NowNanos();
  if (now - lastRefreshNanos < kRefreshNanos) return;
  const uint64_t change = VideoChangeCount();
  const bool changed = !decoded || change != decodedChange;
  if (!changed && !ViewNeedsRedraw()) return;
  lastRefreshNanos = now;
  if (changed) {
    decoded = true;
    decodedChange = change;
    source = DecodeVideo(frame);
  }
  if (source == VideoSource::Text || frame.Width == 0 || frame.Height == 0) return;
  if (view == View::None) OpenView();
  ShowFrame();
}

bool OutputWindowOpen() {
  return view == View::Window;
}

bool OutputTakeKey(uint8_t& code) {
  if (windowKeysTaken >= windowKeys.size()) return false;
  code = windowKeys[windowKeysTaken++];
  return true;
}

void OutputTextMode() {
#if PICTOR_HAVE_SDL2
  if (view == View::Window) {
    CloseWindowTone();
    CloseWindow();
    toneState = 0;
  }
#endif
  if (view == View::Terminal) CloseTerminalView();
  view = View::None;
  decoded = false;
  windowKeys.clear();
  windowKeysTaken = 0;
}

void OutputRestoreFromSignal() {
  TerminalViewFromSignal();
}

bool OutputToneAvailable() {
#if PICTOR_HAVE_SDL2
  return view == View::Window && toneState == 1;
#else
  return false;
#endif
}

void OutputTone(uint16_t hertz, bool on) {
#if PICTOR_HAVE_SDL2
  if (view != View::Window) return;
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
