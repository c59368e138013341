// Whether the X display that DISPLAY names answers, asked before the window's own connection:
// Xlib waits for ever on a display that takes the connection and never answers.
//
//   StartDisplayProbe    starts asking, and returns at once. A local display (":N") is asked
//                        over a plain socket, by the X protocol's connection set-up with the
//                        authority libxcb would send (setup-handshake.h). Any other, or where
//                        the set-up's answer could differ from libxcb's, a child process
//                        connects to the display through libxcb (xcb_connect, Xlib's own way
//                        in, with the same authority) and says whether the server took it;
//                        what the libraries say there goes to /dev/null. Called as the
//                        program starts, while it is small: the fork copies little, and
//                        neither side copies the drawing's pages while the child lives
//   DisplayProbeAnswer   waits for the answer, at most kDisplayAnswerMilliseconds after the
//                        start. The answer is kept for the rest of the run.
//
// The answer says whether the display can be opened, or in a few words why not, for example
// "cannot open display :57", "display :0 does not answer", or, for a Wayland compositor without
// X, "no X display beside Wayland display wayland-0". Display names in it are shown as
// TitleText (title-text.h) makes them.
#pragma once

#include <string>

constexpr int kDisplayAnswerMilliseconds = 2000;

struct DisplayAnswer {
  bool Found = false;
  std::string Name;    // the display as named, for messages
  std::string Reason;  // when not found
};

void StartDisplayProbe();
const DisplayAnswer& DisplayProbeAnswer();
