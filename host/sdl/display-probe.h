// Whether a display that can show a window answers, asked before the video library starts:
// that library waits for ever on a display that takes the connection and never answers, and
// without one it falls back to drivers that show nothing to anyone.
//
//   StartDisplayProbe    starts asking, and returns at once. An X display that DISPLAY names
//                        on this machine (":0", "unix:0.1") gets the connection request that
//                        Xlib would send, with the cookie of the authority file
//                        (XAUTHORITY, else ~/.Xauthority) that Xlib would choose; any other
//                        (a host, a protocol) is opened with Xlib in a child process
//   DisplayProbeAnswer   waits for the answer, at most kDisplayAnswerMilliseconds after the
//                        start; without a usable X display, asks the Wayland display that
//                        WAYLAND_DISPLAY names for one round trip, with the same limit. The
//                        answer is kept for the rest of the run.
//
// The answer names the video library's driver for the display ("x11" or "wayland"), or says
// in a few words why there is none, for example "cannot open display :57" or "display :0 does
// not answer". Display names in it are shown as TitleText (title-text.h) makes them.
#pragma once

#include <string>

constexpr int kDisplayAnswerMilliseconds = 2000;

struct DisplayAnswer {
  bool Found = false;
  std::string Driver;  // when found
  std::string Name;    // the display as named, for messages
  std::string Reason;  // when not found
};

void StartDisplayProbe();
const DisplayAnswer& DisplayProbeAnswer();
