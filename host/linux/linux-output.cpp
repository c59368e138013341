// Where the picture is shown, chosen at the first switch to a graphics mode: the window when the
// build has Xlib's headers and an X display answers, else the terminal when there is one for the
// picture (standard output, or the controlling terminal when only standard input is one) and it is
// not dumb, else nowhere. A display that is named but cannot be had is said in one line on standard
// error.
// The view is refreshed from the keyboard's looks at its sources, only when the video output
// may have changed (only then is the picture decoded), at the pace of refresh-pace.h: at most
// about 60 times a second and, on a terminal, a drawing no sooner than what the last frame cost
// allows, a key's change and the picture after a stop as soon as the terminal has taken the
// last frame; the window also as soon as a drawing has stood still for a moment. The first picture
// is shown once it has stood, or after a tenth of a second of a slow drawing, in the window and on
// the terminal alike. A wait for a key sleeps until the view needs a look again: without limit
// while the view shows the last picture (OutputWaitMilliseconds). Where the PC's text screen is
// asked for (console-screen.h), the return to text mode turns the window into that screen instead
// of closing it, and the end holds it until a key or the window's closing; a run that ends without
// a picture opens a window for its texts.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "host/linux/console-screen.h"
#include "host/linux/linux-console.h"
#include "host/linux/linux-output.h"
#include "host/linux/linux-terminal.h"
#include "host/linux/picture-view.h"
#include "host/present/host-clock.h"
#include "host/present/pacing/refresh-pace.h"
#include "host/present/window/title-text.h"
#include "machine/video-output.h"
#include "platform/platform.h"

namespace {
struct OutputState {
  std::string title;
  Views views;  // made at the start, each null where it cannot be had
  // The views made, for the signals' work: a view taken out of views (a window gone, a dumb
  // terminal) is kept here to the end, so that a signal never reaches one that is destroyed.
  std::vector<std::unique_ptr<PictureView>> dropped;
  std::atomic<PictureView*> made[3] = {};
  PictureView* view = nullptr;  // the one showing, or none yet
  bool textScreen = false;      // it is the text screen

  VideoFrame frame;
  VideoSource source = VideoSource::Text;
  bool decoded = false;  // frame and source hold the video output of decodedChange
  uint64_t decodedChange = 0;
  uint64_t lookedChange = 0;  // the change count at the last look, and when it last moved
  int64_t lookedChangeNanos = 0;
  int64_t graphicsNanos = -1;  // when a graphics mode was first seen with no view open, or -1
  bool keySince = false;       // a key was read since the last show began
  bool showNow = false;        // the picture is shown whatever the pace says

  // Keys typed in the window, oldest first.
  std::basic_string<uint8_t> windowKeys;
  size_t windowKeysTaken = 0;
};
// Never destroyed: a signal at the program's end still finds its views.
OutputState& output = *new OutputState;

bool Showing(const std::unique_ptr<PictureView>& view) {
  return view != nullptr && output.view == view.get();
}

void Drop(std::unique_ptr<PictureView>& view) {
  if (view != nullptr) output.dropped.push_back(std::move(view));
}

// The window has been taken away: none is opened again in this run, nor said to be missing.
void DropWindow() {
  Drop(output.views.window);
  Drop(output.views.textScreen);
}

// The window could not be had: one line says why, and the run goes on as if no display were
// named; no display will answer later in this run either.
void WindowUnavailable(const std::string& reason) {
  SayProgramLine(reason + "; no window");
  DropWindow();
}

void OpenView() {
  std::string reason;
  if (output.views.window != nullptr) {
    if (output.views.window->Open(output.frame.Width, output.frame.Height, reason)) {
      output.view = output.views.window.get();
      return;
    }
    WindowUnavailable(reason);
  }
  // A dumb terminal shows nothing, now or later in this run.
  if (output.views.terminal != nullptr &&
      output.views.terminal->Open(output.frame.Width, output.frame.Height, reason)) {
    output.view = output.views.terminal.get();
  } else {
    Drop(output.views.terminal);
  }
}

void ShowTextScreen() {
  if (const RgbPicture* screen = ConsoleScreenPicture())
    output.view->Show(screen->Rgb.data(), screen->Width, screen->Height);
}

// The pace of the next refresh of the picture (refresh-pace.h) as it stands now.
RefreshPace PaceNow() {
  RefreshPace pace;
  pace.View = output.view == nullptr ? PacedView::None : output.view->Paced();
  pace.Changed = !output.decoded || VideoChangeCount() != output.decodedChange;
  pace.RedrawWanted = output.view != nullptr && output.view->NeedsRedraw();
  pace.ChangedAt = output.lookedChangeNanos;
  pace.GraphicsSince = output.graphicsNanos;
  pace.KeySince = output.keySince;
  if (output.view != nullptr) pace.Last = output.view->LastShow();
  return pace;
}
}  // namespace

void StartOutput(std::string_view program, std::string_view fileName, bool showsPictures) {
  output.title = std::string(program);
  if (!fileName.empty()) output.title += " - " + TitleText(fileName);
  // The window system's library ends the program by itself when its display goes away; the
  // terminal is put back on that way out too.
  std::atexit(RestoreTerminal);
  // Where a picture is to be shown (the viewer with a file; the header tool shows none), the
  // display is asked at once.
  output.views = MakeViews(output.title, showsPictures && !fileName.empty());
  PictureView* const made[] = {output.views.window.get(), output.views.textScreen.get(),
                               output.views.terminal.get()};
  for (int i = 0; i < 3; ++i) output.made[i] = made[i];
}

void OutputPoll() {
  if (output.views.window == nullptr && output.views.terminal == nullptr)
    return;  // headless: nothing is ever shown
  if (output.view != nullptr) {
    if (output.windowKeysTaken == output.windowKeys.size()) {
      output.windowKeys.clear();
      output.windowKeysTaken = 0;
    }
    output.view->GatherKeys(output.windowKeys);
  }
  if (output.textScreen) {
    if (ConsoleScreenChanged() || output.view->NeedsRedraw()) ShowTextScreen();
    return;
  }
  const int64_t now = MonotonicNanos();
  const uint64_t change = VideoChangeCount();
  if (change != output.lookedChange) {
    output.lookedChange = change;
    output.lookedChangeNanos = now;
  }
  if (output.view == nullptr) {
    // Nothing is decoded before the view opens on the first picture, in the window and on the
    // terminal alike.
    uint16_t width, height;
    if (ShownVideoSource(width, height) == VideoSource::Text) {
      output.graphicsNanos = -1;
      return;
    }
    if (output.graphicsNanos < 0) {
      output.graphicsNanos = now;
      // made ready, hidden, while the picture is drawn
      if (output.views.window != nullptr) output.views.window->Prepare(width, height);
    }
  }
  const RefreshPace pace = PaceNow();
  if (!output.showNow && NextRefreshDue(pace) > now) return;
  if (pace.Changed) {
    output.decoded = true;
    output.decodedChange = change;
    output.source = DecodeVideo(output.frame);
  }
  if (output.source == VideoSource::Text || output.frame.Width == 0 || output.frame.Height == 0)
    return;
  if (output.view == nullptr) OpenView();
  if (output.view == nullptr) return;
  output.keySince = false;
  output.view->Show(output.frame.Rgb.data(), output.frame.Width, output.frame.Height);
  // The time a refresh takes is no time in which the drawing could have gone on.
  output.lookedChangeNanos = MonotonicNanos();
}

void OutputShowPending() {
  if (output.view != nullptr) return;
  output.showNow = true;
  OutputPoll();
  output.showNow = false;
}

bool OutputWindowOpen() {
  // A window about to open on the first picture counts: the keys will come from it.
  return (output.view != nullptr && output.view->TakesKeys()) ||
         (output.view == nullptr && output.views.window != nullptr && output.graphicsNanos >= 0);
}

bool OutputTakeKey(uint8_t& code) {
  if (output.windowKeysTaken >= output.windowKeys.size()) return false;
  code = output.windowKeys[output.windowKeysTaken++];
  return true;
}

void OutputKeyRead() {
  output.keySince = true;
}

void OutputTextMode() {
  if (output.view != nullptr) output.view->EndTone();
  if (Showing(output.views.window)) {
    // The PC's text screen, where it is asked for and its font can be read, takes the window.
    std::string reason;
    const bool gone = output.view->Gone();
    const RgbPicture* screen = ConsoleScreenAsked() && !gone ? ConsoleScreenPicture() : nullptr;
    if (screen != nullptr && output.views.textScreen->Open(screen->Width, screen->Height, reason)) {
      output.view = output.views.textScreen.get();
      output.textScreen = true;
      ShowTextScreen();
    } else {
      output.view->Close();
    }
    if (gone) DropWindow();
  }
  if (Showing(output.views.terminal)) output.view->Close();
  if (!output.textScreen) output.view = nullptr;
  output.graphicsNanos = -1;
  output.decoded = false;
  output.windowKeys.clear();
  output.windowKeysTaken = 0;
}

void ReturnToTextScreen() {
  OutputTextMode();
  FlushStandardOutput();
}

void OutputRestoreFromSignal() {
  for (auto& made : output.made) {
    if (PictureView* view = made.load(std::memory_order_relaxed)) view->FromSignal();
  }
}

void OutputContinuedFromSignal() {
  for (auto& made : output.made) {
    if (PictureView* view = made.load(std::memory_order_relaxed)) view->ContinuedFromSignal();
  }
}

bool OutputToneAvailable() {
  // The sound device is sought at the first tone, off the way to the first picture; the tone
  // keeps its whole length all the same (window-tone.h).
  return output.view != nullptr && output.view->ToneAvailable();
}

void OutputTone(uint16_t hertz, bool on) {
  if (output.view != nullptr) output.view->Tone(hertz, on);
}

int64_t OutputLookSpacingNanos() {
  const bool firstWaits = output.view == nullptr && output.graphicsNanos >= 0 &&
                          (output.views.window != nullptr || output.views.terminal != nullptr);
  return firstWaits ? kStoodNanos / 2 : 1000000;
}

int OutputWaitMilliseconds() {
  // The text screen changes only when it is written, and is shown then; a wait sleeps until the
  // window has something to say.
  if (output.textScreen)
    return output.view->EventsQueued() || ConsoleScreenChanged() || output.view->NeedsRedraw() ? 0
                                                                                               : -1;
  if (output.view != nullptr && output.view->EventsQueued()) return 0;
  const int64_t now = MonotonicNanos();
  // The terminal view is woken by its signals too (a resize, a continue: signal-wake.h).
  int64_t due =
      output.views.window != nullptr || output.views.terminal != nullptr || output.view != nullptr
          ? NextRefreshDue(PaceNow())
          : kNeverDue;
  if (output.view != nullptr) due = std::min(due, output.view->Rest(now));
  // Without the window's connection to wake it, a window about to open is looked at on every
  // refresh.
  if (due == kNeverDue)
    return OutputWaitFd() < 0 && OutputWindowOpen() ? static_cast<int>(kRefreshNanos / 1000000)
                                                    : -1;
  return static_cast<int>(std::clamp<int64_t>((due - now + 999999) / 1000000, 1, 1000));
}

int OutputWaitFd() {
  return output.view != nullptr ? output.view->EventFd() : -1;
}

bool OutputTextScreenToHold() {
  static bool holding = false;  // a failure on the way out comes back here: it holds once
  if (holding || !ConsoleScreenAsked()) return false;
  holding = true;
  if (output.view == nullptr) {
    // A run without a picture in the window: one just for the texts, if there are any.
    if (output.views.textScreen == nullptr || !ConsoleScreenWritten()) return false;
    const RgbPicture* screen = ConsoleScreenPicture();
    if (screen == nullptr) return false;
    std::string reason;
    if (!output.views.textScreen->Open(screen->Width, screen->Height, reason)) {
      WindowUnavailable(reason);
      return false;
    }
    output.view = output.views.textScreen.get();
    output.textScreen = true;
    ShowTextScreen();
  }
  if (!output.textScreen) return false;
  if (ConsoleScreenChanged()) ShowTextScreen();  // the last words
  return true;
}

bool OutputViewGone() {
  return output.view != nullptr && output.view->Gone();
}

void OutputEndTextScreen() {
  if (!output.textScreen) return;
  output.view->Close();
  output.view = nullptr;
  output.textScreen = false;
}
