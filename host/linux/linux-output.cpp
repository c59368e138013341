// Where the picture is shown, chosen at the first switch to a graphics mode: the window when the
// build has SDL2 and a display answers, else the terminal when standard output is one, else
// nowhere. A display that is named but cannot be had is said in one line on standard error.
// The view is refreshed from the keyboard's looks at its sources, only when the video output
// may have changed (only then is the picture decoded and scaled), at most about 60 times a
// second; the window also as soon as a drawing has stood still for a moment.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/linux/linux-output.h"
#include "host/linux/linux-terminal.h"
#include "host/linux/terminal-view.h"
#include "host/present/title-text.h"
#include "machine/video-output.h"
#include "platform/platform.h"
#if PICTOR_HAVE_SDL2
#include "host/sdl/window-tone.h"
#include "host/sdl/window.h"
#endif

namespace {
enum class View { None, Window, Terminal };

constexpr int64_t kRefreshNanos = 1000000000 / 60;
// A drawing that has not changed the picture for this long has stood; the window shows it then,
// if its last refresh is at least kQuickRefreshNanos ago. The window opens on the first picture
// once it has stood, or once it has been drawn for kFirstShowNanos, so that a slow drawing
// appears row by row.
constexpr int64_t kStoodNanos = 500000;
constexpr int64_t kQuickRefreshNanos = 4000000;
constexpr int64_t kFirstShowNanos = 100000000;

std::string title;
bool mayWindow = false;    // SDL2 is built in and the environment names a display
bool mayTerminal = false;  // standard output is a terminal
View view = View::None;

VideoFrame frame;
VideoSource source = VideoSource::Text;
bool decoded = false;  // frame and source hold the video output of decodedChange
uint64_t decodedChange = 0;
int64_t lastRefreshNanos = 0;
uint64_t lookedChange = 0;  // the change count at the last look, and when it last moved
int64_t lookedChangeNanos = 0;
int64_t graphicsNanos = -1;  // when a graphics mode was first seen with no view open, or -1

// Keys typed in the window, oldest first.
std::basic_string<uint8_t> windowKeys;
size_t windowKeysTaken = 0;
#if PICTOR_HAVE_SDL2
int toneState = 0;  // 1 the window's audio sounds, -1 it cannot, 0 not sought yet or no window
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

// The window could not be had: one line says why, and the run goes on as if no display were
// named; no display will answer later in this run either.
void WindowUnavailable(const std::string& reason) {
  const std::string_view path = ExecutablePath();
  const size_t slash = path.rfind('/');
  const std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s; no window\n", name.c_str(), reason.c_str());
  std::fflush(stderr);
  mayWindow = false;
}
#endif

void OpenView() {
#if PICTOR_HAVE_SDL2
  if (mayWindow) {
    std::string reason;
    if (OpenWindow(title, frame.Width, frame.Height, reason)) {
      view = View::Window;
      toneState = 0;  // the sound device is sought at the first tone
      return;
    }
    WindowUnavailable(reason);
  }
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
  title = "Pictor - " + TitleText(fileName);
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
  const uint64_t change = VideoChangeCount();
  if (change != lookedChange) {
    lookedChange = change;
    lookedChangeNanos = now;
  }
  const bool changed = !decoded || change != decodedChange;
  if (!changed && !ViewNeedsRedraw()) return;
  const bool stood = now - lookedChangeNanos >= kStoodNanos;
  if (view == View::None && mayWindow) {
    // Nothing is decoded before the window opens on the first picture.
    uint16_t width, height;
    if (ShownVideoSource(width, height) == VideoSource::Text) {
      graphicsNanos = -1;
      return;
    }
    if (graphicsNanos < 0) {
      graphicsNanos = now;
#if PICTOR_HAVE_SDL2
      PrepareWindow(title, width, height);  // made ready, hidden, while the picture is drawn
#endif
    }
    if (!stood && now - graphicsNanos < kFirstShowNanos) return;
  } else {
    const int64_t sinceRefresh = now - lastRefreshNanos;
    const bool quick = view == View::Window && stood && sinceRefresh >= kQuickRefreshNanos;
    if (sinceRefresh < kRefreshNanos && !quick) return;
  }
  if (changed) {
    decoded = true;
    decodedChange = change;
    source = DecodeVideo(frame);
  }
  if (source == VideoSource::Text || frame.Width == 0 || frame.Height == 0) return;
  if (view == View::None) OpenView();
  ShowFrame();
  // The time a refresh takes is no time in which the drawing could have gone on.
  lastRefreshNanos = lookedChangeNanos = NowNanos();
}

bool OutputWindowOpen() {
  // A window about to open on the first picture counts: the keys will come from it.
  return view == View::Window || (view == View::None && mayWindow && graphicsNanos >= 0);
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
  graphicsNanos = -1;
  decoded = false;
  windowKeys.clear();
  windowKeysTaken = 0;
}

void OutputRestoreFromSignal() {
  TerminalViewFromSignal();
}

bool OutputToneAvailable() {
#if PICTOR_HAVE_SDL2
  // The sound device is sought at the first tone, off the way to the first picture; the tone
  // keeps its whole length all the same (window-tone.h).
  if (view == View::Window && toneState == 0) toneState = OpenWindowTone() ? 1 : -1;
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
