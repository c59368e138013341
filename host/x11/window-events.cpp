// What the X server says of the window: keys, closing, its size, its exposures (window.h's
// PumpWindowEvents, WindowEventFd, WindowEventsQueued and WaitInWindow).
#include <poll.h>

#include <algorithm>

#include "host/present/host-clock.h"
#include "host/present/window/window-keys.h"
#include "host/x11/window-image.h"
#include "host/x11/window-state.h"
#include "host/x11/window.h"
#include "host/x11/x11-connection.h"

namespace {
// An exposed part of the window gets its pixels again from the image, unless a whole picture
// went out after the exposure to the mapped window (the map's own exposure, just before the
// first picture), or the image is not the window's size yet (the next show redraws).
void Exposed(const XExposeEvent& event) {
  if (Win.putSerial == 0) return;  // the first show follows
  if (!ImageServes(Win.width, Win.height)) {
    Win.needsRedraw = true;
    return;
  }
  if (Win.mapped && Win.mapSerial < Win.putSerial && event.serial < Win.putSerial) return;
  const int x = std::clamp(event.x, 0, Win.width), y = std::clamp(event.y, 0, Win.height);
  const int width = std::min(event.width, Win.width - x);
  const int height = std::min(event.height, Win.height - y);
  if (width > 0 && height > 0) PutImageArea(x, y, width, height);
}

// Each close request is an Esc of its own: the picture's, then the text screen's in the same
// window. A window that has gone (destroyed, its connection lost) says so once.
void ReportClose(std::basic_string<uint8_t>& keys) {
  keys.push_back(0x1B);
}

void ReportGone(std::basic_string<uint8_t>& keys) {
  if (!Win.goneReported) keys.push_back(0x1B);
  Win.goneReported = true;
}

void HandleEvent(XEvent& event, std::basic_string<uint8_t>& keys) {
  switch (event.type) {
    case KeyPress:
      if (event.xkey.window == Win.window) {
        // The keyboard map's symbol with Shift, Caps Lock and Num Lock applied; no input
        // method, and no locale's conversion to text.
        KeySym keysym = NoSymbol;
        unsigned consumed = 0;
        const unsigned modifiers = event.xkey.state;
        Xl.kbLookupKeySym(Conn.display, static_cast<KeyCode>(event.xkey.keycode), modifiers,
                          &consumed, &keysym);
        WindowKeyCodes(static_cast<uint32_t>(keysym), (modifiers & ShiftMask) != 0,
                       (modifiers & ControlMask) != 0, (modifiers & Mod1Mask) != 0, keys);
      }
      break;
    case MappingNotify:
      Xl.RefreshKeyboardMapping(&event.xmapping);  // the keys' symbols have changed
      break;
    case ClientMessage:
      if (event.xclient.window == Win.window &&
          event.xclient.message_type == Conn.atoms[kWmProtocols] && event.xclient.format == 32 &&
          static_cast<Atom>(event.xclient.data.l[0]) == Conn.atoms[kWmDeleteWindow]) {
        ReportClose(keys);
      }
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == Win.window) Win.destroyed = true;
      break;
    case MapNotify:
      if (event.xmap.window == Win.window) {
        if (!Win.everMapped) Win.firstMapNanos = MonotonicNanos();
        Win.mapped = Win.everMapped = true;
        Win.mapSerial = event.xmap.serial;
      }
      break;
    case UnmapNotify:
      if (event.xunmap.window == Win.window) Win.mapped = false;
      break;
    case ConfigureNotify:
      // A size that the window manager gives while mapping the window or, where one runs, just
      // after (sway gives an X window its tile only once it has mapped it), or in answer to a
      // resize the program asked for, is its own (a frame that did not fit, a tiling layout).
      // A later one is the user's, who cannot take hold of a window within a moment of its
      // showing. A window manager's synthetic notice tells only where the window stands.
      if (event.xconfigure.window == Win.window && !event.xconfigure.send_event) {
        const int width = event.xconfigure.width, height = event.xconfigure.height;
        if (width != Win.width || height != Win.height) {
          Win.width = width;
          Win.height = height;
          Win.needsRedraw = true;
        }
        // A window manager that leaves the size as it was sends no notice: an answer is
        // waited for only a little while.
        constexpr int64_t kAnswerNanos = 2000000000;
        constexpr int64_t kMappingNanos = 1000000000;
        const int64_t now = MonotonicNanos();
        const bool imposed = !Win.everMapped ||
                             (Win.managed && now - Win.firstMapNanos < kMappingNanos) ||
                             (Win.resizeAsked && now - Win.resizeAskedNanos < kAnswerNanos);
        Win.resizeAsked = false;
        if (!imposed && (width != Win.chosenWidth || height != Win.chosenHeight)) {
          Win.userSized = true;
          Win.needsRedraw = true;
        }
      }
      break;
    case PropertyNotify:
      if (event.xproperty.window == Win.window &&
          event.xproperty.atom == Conn.atoms[kNetFrameExtents]) {
        Win.frameKnown = false;  // read again when it is next wanted
      }
      break;
    case Expose:
      if (event.xexpose.window == Win.window) Exposed(event.xexpose);
      break;
    default:
      break;
  }
}
}  // namespace

void PumpWindowEvents(std::basic_string<uint8_t>& keys) {
  if (Win.window == 0) return;
  while (!Conn.lost && Xl.Pending(Conn.display) > 0) {
    XEvent event;
    Xl.NextEvent(Conn.display, &event);
    if (Conn.lost) break;
    HandleEvent(event, keys);
  }
  if (Win.destroyed || Conn.lost) ReportGone(keys);
}

bool WindowGone() {
  return Win.window != 0 && (Win.destroyed || Conn.lost);
}

int WindowEventFd() {
  if (Win.window == 0 || Conn.lost) return -1;
  return ConnectionNumber(Conn.display);
}

bool WindowEventsQueued() {
  return Win.window != 0 && !Conn.lost && Xl.EventsQueued(Conn.display, QueuedAlready) > 0;
}

void WaitInWindow(int timeoutMs, std::basic_string<uint8_t>& keys) {
  const size_t before = keys.size();
  PumpWindowEvents(keys);
  if (keys.size() != before || WindowEventsQueued()) return;
  struct pollfd ready = {WindowEventFd(), POLLIN, 0};
  if (ready.fd < 0) return;
  Xl.Flush(Conn.display);
  poll(&ready, 1, timeoutMs);
  PumpWindowEvents(keys);
}
