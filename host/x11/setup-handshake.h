// The X protocol's connection set-up over a plain socket: whether a local display would take
// libxcb's connection, asked without loading a library or starting a process. The server
// answers a set-up request with success, failed or authenticate in its first byte.
//
//   BeginSetupHandshake(display)  for DISPLAY ":N" or ":N.S": connects, without waiting, to
//                                 the display's socket as libxcb does (the abstract one, then
//                                 /tmp/.X11-unix/XN), and sends the set-up request with the
//                                 authority libxcb would send (x11-authority.h). The socket
//                                 (close-on-exec), or -1 where the answer could differ from
//                                 libxcb's: another form of name, no socket to connect to at
//                                 once (libxcb then tries TCP), an authority not known for sure.
//   SetupAccepted(first)          whether the answer's first byte is success.
#pragma once

#include <cstdint>

int BeginSetupHandshake(const char* display);
inline bool SetupAccepted(int first) {
  return first == 1;
}
