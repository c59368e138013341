// Where the picture goes: one small surface, one implementation for each place, all made once
// as the program starts (MakeViews, the one place that knows which are built in).
//
//   the window        the X11 window (window-view.cpp, host/x11/window.h), with its tone
//                     through SDL2 (window-tone-view.cpp, host/sdl/window-tone.h), which the
//                     view keeps: sought at the first tone, closed after a rest and with the view
//   the text screen   the PC's text screen in that window, after the picture or alone
//                     (console-screen.h); it takes over the picture's window where one is open
//   the terminal      the picture on the terminal (terminal-view.h)
//   none              no view: nothing is shown (headless)
//
// linux-output.cpp picks one of them at the first picture and drives it through this surface
// alone: the pace, the tone and the signals' work are the views' own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/present/pacing/refresh-pace.h"

class PictureView {
 public:
  virtual ~PictureView() = default;
  virtual PacedView Paced() const = 0;
  // Made ready, hidden, while a first picture of this size is drawn.
  virtual void Prepare(int width, int height) {
    (void)width;
    (void)height;
  }
  // Opens on a picture of this size; false with the reason in a few words, or with none where
  // the view has nothing to show on (a dumb terminal). A view that is open stays open.
  virtual bool Open(int width, int height, std::string& reason) = 0;
  // Shows a picture, 3 bytes a pixel, rows top to bottom.
  virtual void Show(const uint8_t* rgb, int width, int height) = 0;
  virtual ShowTimes LastShow() const = 0;
  virtual bool NeedsRedraw() = 0;  // resized, continued: the picture again
  // Taken away from the program (a window destroyed by another client, its display gone):
  // nothing more can be shown in it, and no window is opened again in this run.
  virtual bool Gone() { return false; }
  virtual void Close() = 0;
  // The keys typed into the view, a descriptor that becomes readable when it has something to
  // say (-1: none), and whether something waits already.
  virtual void GatherKeys(std::basic_string<uint8_t>& keys) { (void)keys; }
  virtual int EventFd() { return -1; }
  virtual bool EventsQueued() { return false; }
  // The keys come from the view itself (the window), not from a terminal or standard input.
  virtual bool TakesKeys() const { return false; }

  // The speaker's tone in the view: whether a real 440 Hz tone can sound (a sound device is
  // sought at the first ask), the tone on or off, and the device closed until the next tone
  // (the return to text mode). None where the view has no sound.
  virtual bool ToneAvailable() { return false; }
  virtual void Tone(uint16_t hertz, bool on) {
    (void)hertz;
    (void)on;
  }
  virtual void EndTone() {}
  // A rest of the view at now: it lets go of what an idle view need not hold (the tone's device
  // after a silence), and says when it wants the next rest (kNeverDue: none).
  virtual int64_t Rest(int64_t now) {
    (void)now;
    return kNeverDue;
  }

  // Async-signal-safe, on every view made, open or not: the part of the way out or of a stop
  // that cannot wait (a terminal's frame cut off ended where it stands), and the continue after
  // a stop (the whole picture again at the next show).
  virtual void FromSignal() {}
  virtual void ContinuedFromSignal() {}
};

struct Views {
  std::unique_ptr<PictureView> window;      // null where no window can be had
  std::unique_ptr<PictureView> textScreen;  // null without the window
  std::unique_ptr<PictureView> terminal;    // null without a terminal for the picture
};

// The views this build and environment can have: the window where Xlib's headers were found
// and a display is named (the display asked at once where askDisplay: a picture is coming),
// the terminal where there is one for the picture. title: the window's.
Views MakeViews(const std::string& title, bool askDisplay);
// The window's implementations, where the build has them (window-view.cpp), and the window with
// its tone (window-tone-view.cpp).
std::unique_ptr<PictureView> MakeWindowView(const std::string& title);
std::unique_ptr<PictureView> MakeTextScreenView(const std::string& title);
std::unique_ptr<PictureView> WithWindowTone(std::unique_ptr<PictureView> window);
// The terminal's (views.cpp).
std::unique_ptr<PictureView> MakeTerminalView();
