// The connection to the X display, made once and kept until the program ends (a later window
// reuses it), with what the window needs to know of the display; and the start that makes it,
// on a thread of its own while the first frame is drawn.
//
//   Connect      the connection to the display that the probe found answering (display-probe.h),
//                Xlib loaded while the probe asks, the server's extensions learnt from one
//                list of them, and libXrender where the server has RENDER; false, with the reason
//                in a few words, when there is none. True at once when the connection is made
//                already.
//   Cardinals    a property of 32-bit numbers (CARDINAL) of a window, empty when it is not set
//   Property32   a property of 32-bit values of a type (ATOM, WINDOW) of a window, likewise
//   BeginStart   runs work on a thread of its own, with the signals blocked there (they stay with
//                the main thread), or at once where no thread can be had; a run that ends
//                before the work waits for it
//   JoinStart    waits for the work of BeginStart: what it wrote can be read from then on
//
// Xlib's default handlers print the error and end the program; these record it instead. A
// refused ShmAttach (the request numbered shmAttachSerial) means the server cannot reach the
// program's memory (another machine): shmRefused. An error about another resource goes to
// onRequestFailed (the window's: another client has destroyed it). A broken connection is lost: no
// call may reach Xlib any more, where Xlib lets the program go on (libX11 1.7 and later).
#pragma once

#include <string>
#include <vector>

#include "host/x11/x11-library.h"

enum AtomName {
  kWmProtocols,
  kWmDeleteWindow,
  kNetWmPid,
  kNetWmName,
  kNetWmIconName,
  kUtf8String,
  kNetWorkarea,
  kNetCurrentDesktop,
  kNetFrameExtents,
  kNetRequestFrameExtents,
  kNetSupported,
  kNetSupportingWmCheck,
  kNetWmIcon,
  kAtomCount
};

struct X11Connection {
  Display* display = nullptr;  // null until connected
  std::string name;            // the display as named, for messages
  int screen = 0;
  Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  Atom atoms[kAtomCount] = {};
  bool shm = false;                   // the server has MIT-SHM
  unsigned long shmAttachSerial = 0;  // the last ShmAttach request's number
  // The visual's format for the RENDER extension (0.6 or later: transforms and filters), with
  // which the server scales the picture; null without it.
  XRenderPictFormat* renderFormat = nullptr;
  // How the server lists its monitors: RANDR 1.5's monitors, else XINERAMA's screens, else
  // the screen is one monitor.
  bool randrMonitors = false;
  bool xinerama = false;
  bool shmRefused = false;  // the server cannot attach the program's memory
  bool lost = false;        // no call may reach Xlib any more
  void (*onRequestFailed)(XID resource) = nullptr;
};
extern X11Connection Conn;

bool Connect(std::string& reason);
std::vector<long> Cardinals(Window window, AtomName name);
std::vector<long> Property32(Window window, AtomName name, Atom type);
void BeginStart(void (*work)());
void JoinStart();
