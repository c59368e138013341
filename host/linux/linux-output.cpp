// Where the picture is shown, chosen at the first switch to a graphics mode: the window when the
// build has Xlib's headers and an X display answers, else the terminal when there is one for the
// picture (standard output, or the controlling terminal when only standard input is one) and it is
// not dumb, else nowhere. A display that is named but cannot be had is said in one line on standard
// error.
// The view is refreshed from the keyboard's looks at its sources, only when the video output
// may have changed (only then is the picture decoded), at most about 60 times a second and, on
// a terminal, no sooner than what the last frame cost allows; the window also as soon as a
// drawing has stood still for a moment. The first picture is shown once it has stood, or after
// a tenth of a second of a slow drawing, in the window and on the terminal alike. A wait for a
// key sleeps until the view needs a look again: without limit while the view shows the last
// picture (OutputWaitMilliseconds).
// Where the PC's text screen is asked for (console-screen.h), the return to text mode turns the
// window into that screen instead of closing it, and the end holds it until a key or the window's
// closing; a run that ends without a picture opens a window for its texts.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/linux/console-screen.h"
#include "host/linux/linux-output.h"
#include "host/linux/linux-terminal.h"
#include "host/linux/terminal-view.h"
#include "host/present/host-clock.h"
#include "host/present/window/title-text.h"
#include "machine/video-output.h"
#include "platform/platform.h"
#if PICTOR_HAVE_X11
#include "host/x11/display-probe.h"
#include "host/x11/window.h"
#endif
#if PICTOR_HAVE_SDL2
#include "host/sdl/window-tone.h"
#endif

namespace {
// TextScreen: the window shows the PC's text screen.
enum class View { None, Window, Terminal, TextScreen };

// A drawing that has not changed the picture for this long has stood; the window shows it then,
// if its last refresh is at least kQuickRefreshNanos ago. The view (window or terminal) opens on
// the first picture once it has stood, or once it has been drawn for kFirstShowNanos, so that a
// slow drawing appears row by row.
constexpr int64_t kStoodNanos = 500000;
constexpr int64_t kQuickRefreshNanos = 4000000;
constexpr int64_t kFirstShowNanos = 100000000;
// The window's sound device closes once the tones have been silent this long, so that an idle
// viewer has no audio thread; the next tone opens it again.
constexpr int64_t kToneRestNanos = 1000000000;

struct OutputState {
  std::string title;
  bool mayWindow = false;    // the window is built in and the environment names a display
  bool mayTerminal = false;  // a terminal can show the picture
  View view = View::None;

  VideoFrame frame;
  VideoSource source = VideoSource::Text;
  bool decoded = false;  // frame and source hold the video output of decodedChange
  uint64_t decodedChange = 0;
  int64_t lastRefreshNanos = 0;
  int64_t refreshGapNanos = kRefreshNanos;  // the least time between two refreshes
  uint64_t lookedChange = 0;  // the change count at the last look, and when it last moved
  int64_t lookedChangeNanos = 0;
  int64_t graphicsNanos = -1;  // when a graphics mode was first seen with no view open, or -1

  // Keys typed in the window, oldest first.
  std::basic_string<uint8_t> windowKeys;
  size_t windowKeysTaken = 0;
  int toneState = 0;  // 1 the window's audio sounds, -1 it cannot, 0 not sought yet or no window
  bool toneOn = false;
  int64_t toneOffNanos = 0;  // when the last tone ended
};
OutputState output;

#if PICTOR_HAVE_X11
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
  std::fflush(stdout);  // in order; a failure shows again at the checked flush of the end
  std::fprintf(stderr, "%s: %s; no window\n", name.c_str(), reason.c_str());
  std::fflush(stderr);
  output.mayWindow = false;
}
#endif

void OpenView() {
#if PICTOR_HAVE_X11
  if (output.mayWindow) {
    std::string reason;
    if (OpenWindow(output.title, output.frame.Width, output.frame.Height, reason)) {
      output.view = View::Window;
      output.toneState = 0;  // the sound device is sought at the first tone
      return;
    }
    WindowUnavailable(reason);
  }
#endif
  // A dumb terminal shows nothing, now or later in this run.
  output.mayTerminal = output.mayTerminal && OpenTerminalView();
  if (output.mayTerminal) output.view = View::Terminal;
}

void ShowFrame() {
#if PICTOR_HAVE_X11
  if (output.view == View::Window) {
    ShowInWindow(output.frame.Rgb.data(), output.frame.Width, output.frame.Height);
  }
#endif
  if (output.view == View::Terminal) {
    ShowOnTerminal(output.frame.Rgb.data(), output.frame.Width, output.frame.Height);
  }
}

#if PICTOR_HAVE_X11
void ShowTextScreen() {
  if (const RgbPicture* screen = ConsoleScreenPicture())
    ShowInWindow(screen->Rgb.data(), screen->Width, screen->Height);
}
#endif

bool ViewNeedsRedraw() {
#if PICTOR_HAVE_X11
  if (output.view == View::Window) return WindowNeedsRedraw();
#endif
  return output.view == View::Terminal && TerminalViewNeedsShow();
}
}  // namespace

void StartOutput(std::string_view program, std::string_view fileName, bool showsPictures) {
  output.title = std::string(program);
  if (!fileName.empty()) output.title += " - " + TitleText(fileName);
  // The window system's library ends the program by itself when its display goes away; the
  // terminal is put back on that way out too.
  std::atexit(RestoreTerminal);
#if PICTOR_HAVE_X11
  // A Wayland compositor without X gets its notice at the first picture.
  output.mayWindow = Named("DISPLAY") || Named("WAYLAND_DISPLAY");
  // Where a picture is to be shown (the viewer with a file; the header tool shows none), the
  // display is asked at once, by a child forked while the program is still small.
  if (output.mayWindow && showsPictures && !fileName.empty()) StartDisplayProbe();
#endif
  output.mayTerminal = PictureTerminal() >= 0;
}

void OutputPoll() {
  if (!output.mayWindow && !output.mayTerminal) return;  // headless: nothing is ever shown
#if PICTOR_HAVE_X11
  if (output.view == View::Window || output.view == View::TextScreen) {
    if (output.windowKeysTaken == output.windowKeys.size()) {
      output.windowKeys.clear();
      output.windowKeysTaken = 0;
    }
    PumpWindowEvents(output.windowKeys);
  }
  if (output.view == View::TextScreen) {
    if (ConsoleScreenChanged() || WindowNeedsRedraw()) ShowTextScreen();
    return;
  }
#endif
  const int64_t now = MonotonicNanos();
  const uint64_t change = VideoChangeCount();
  if (change != output.lookedChange) {
    output.lookedChange = change;
    output.lookedChangeNanos = now;
  }
  const bool changed = !output.decoded || change != output.decodedChange;
  if (!changed && !ViewNeedsRedraw()) return;
  const bool stood = now - output.lookedChangeNanos >= kStoodNanos;
  if (output.view == View::None) {
    // Nothing is output.decoded before the view opens on the first picture, in the window and
    // on the terminal alike.
    uint16_t width, height;
    if (ShownVideoSource(width, height) == VideoSource::Text) {
      output.graphicsNanos = -1;
      return;
    }
    if (output.graphicsNanos < 0) {
      output.graphicsNanos = now;
#if PICTOR_HAVE_X11
      // made ready, hidden, while the picture is drawn
      if (output.mayWindow) PrepareWindow(output.title, width, height);
#endif
    }
    if (!stood && now - output.graphicsNanos < kFirstShowNanos) return;
  } else {
    const int64_t sinceRefresh = now - output.lastRefreshNanos;
    const bool quick = output.view == View::Window && stood && sinceRefresh >= kQuickRefreshNanos;
    if (sinceRefresh < output.refreshGapNanos && !quick) return;
  }
  if (changed) {
    output.decoded = true;
    output.decodedChange = change;
    output.source = DecodeVideo(output.frame);
  }
  if (output.source == VideoSource::Text || output.frame.Width == 0 || output.frame.Height == 0)
    return;
  if (output.view == View::None) OpenView();
  ShowFrame();
  // The time a refresh takes is no time in which the drawing could have gone on.
  output.lastRefreshNanos = output.lookedChangeNanos = MonotonicNanos();
  output.refreshGapNanos = output.view == View::Terminal
                               ? std::max(kRefreshNanos, TerminalViewPauseNanos())
                               : kRefreshNanos;
}

bool OutputWindowOpen() {
  // A window about to open on the first picture counts: the keys will come from it.
  return output.view == View::Window || output.view == View::TextScreen ||
         (output.view == View::None && output.mayWindow && output.graphicsNanos >= 0);
}

bool OutputTakeKey(uint8_t& code) {
  if (output.windowKeysTaken >= output.windowKeys.size()) return false;
  code = output.windowKeys[output.windowKeysTaken++];
  return true;
}

void OutputTextMode() {
#if PICTOR_HAVE_X11
  if (output.view == View::Window) {
#if PICTOR_HAVE_SDL2
    if (output.toneState == 1) CloseWindowTone();
#endif
    output.toneState = 0;
    // The PC's text screen, where it is asked for and its font can be read, takes the window.
    if (ConsoleScreenAsked() && ConsoleScreenPicture() != nullptr) {
      output.view = View::TextScreen;
      ShowTextScreen();
    } else {
      CloseWindow();
    }
  }
#endif
  if (output.view == View::Terminal) CloseTerminalView();
  if (output.view != View::TextScreen) output.view = View::None;
  output.graphicsNanos = -1;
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
#if PICTOR_HAVE_SDL2
  // The sound device is sought at the first tone, off the way to the first picture; the tone
  // keeps its whole length all the same (window-tone.h).
  if (output.view == View::Window && output.toneState == 0)
    output.toneState = OpenWindowTone() ? 1 : -1;
  return output.view == View::Window && output.toneState == 1;
#else
  return false;
#endif
}

void OutputTone(uint16_t hertz, bool on) {
#if PICTOR_HAVE_SDL2
  if (output.view != View::Window) return;
  output.toneOn = on;
  if (on) {
    WindowToneOn(hertz);
  } else {
    WindowToneOff();
    output.toneOffNanos = MonotonicNanos();
  }
#else
  (void)hertz;
  (void)on;
#endif
}

int OutputWaitMilliseconds() {
#if PICTOR_HAVE_X11
  // The text screen changes only when it is written, and is shown then; a wait sleeps until the
  // window has something to say.
  if (output.view == View::TextScreen)
    return WindowEventsQueued() || ConsoleScreenChanged() || WindowNeedsRedraw() ? 0 : -1;
  if (output.view == View::Window && WindowEventsQueued()) return 0;
#endif
  const int64_t now = MonotonicNanos();
  int64_t due = INT64_MAX;
  // The terminal view is woken by its signals too (a resize, a continue: signal-wake.h).
  const bool pending =
      (output.mayWindow || output.mayTerminal || output.view != View::None) &&
      (!output.decoded || VideoChangeCount() != output.decodedChange || ViewNeedsRedraw());
  if (pending && !(output.view == View::None && output.graphicsNanos < 0)) {
    // The picture that has changed is shown once it has stood, and no sooner than the pace of
    // refreshes allows (the terminal's has no quick refresh).
    const int64_t gap = output.view == View::Window
                            ? std::min(output.refreshGapNanos, kQuickRefreshNanos)
                            : output.refreshGapNanos;
    due = std::max(output.lookedChangeNanos + kStoodNanos,
                   output.view == View::None ? now : output.lastRefreshNanos + gap);
  }
#if PICTOR_HAVE_SDL2
  if (output.view == View::Window && output.toneState == 1 && !output.toneOn) {
    if (now - output.toneOffNanos >= kToneRestNanos) {
      CloseWindowTone();
      output.toneState = 0;
    } else {
      due = std::min(due, output.toneOffNanos + kToneRestNanos);
    }
  }
#endif
  // Without the window's connection to wake it, a window about to open is looked at on every
  // refresh.
  if (due == INT64_MAX)
    return OutputWaitFd() < 0 && OutputWindowOpen() ? static_cast<int>(kRefreshNanos / 1000000)
                                                    : -1;
  return static_cast<int>(std::clamp<int64_t>((due - now + 999999) / 1000000, 1, 1000));
}

int OutputWaitFd() {
#if PICTOR_HAVE_X11
  if (output.view == View::Window || output.view == View::TextScreen) return WindowEventFd();
#endif
  return -1;
}

void OutputHoldTextScreen() {
#if PICTOR_HAVE_X11
  static bool holding = false;  // a failure on the way out comes back here: it holds once
  if (holding || !ConsoleScreenAsked()) return;
  holding = true;
  if (output.view == View::None) {
    // A run without a picture in the window: one just for the texts, if there are any.
    if (!output.mayWindow || !ConsoleScreenWritten()) return;
    const RgbPicture* screen = ConsoleScreenPicture();
    if (screen == nullptr) return;
    std::string reason;
    if (!OpenWindow(output.title, screen->Width, screen->Height, reason)) {
      WindowUnavailable(reason);
      return;
    }
    output.view = View::TextScreen;
    ShowTextScreen();
  }
  if (output.view != View::TextScreen) return;
  if (ConsoleScreenChanged()) ShowTextScreen();  // the last words
  // Keys typed before the screen showed its last words do not end it.
  while (KeyWaiting()) ReadKey();
  ReadKey();
  CloseWindow();
  output.view = View::None;
#endif
}
