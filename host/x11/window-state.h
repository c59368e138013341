// The picture's window as the window's files share it (window.cpp makes, sizes and closes it;
// window-events.cpp follows what the server says of it). One window at a time; the connection
// it is on is x11-connection.h's, its pixels window-image.h's.
#pragma once

#include <cstdint>
#include <string>

#include "host/x11/x11-library.h"

struct PictureWindow {
  Window window = 0;  // 0 without a window
  GC gc = nullptr;
  std::string title;
  bool hidden = false;        // made by the start, not yet shown
  bool destroyed = false;     // by another client: it counts as closed, and nothing more is drawn
  bool goneReported = false;  // the Esc of a window gone has been given
  bool mapped = false;
  unsigned long mapSerial = 0;              // the serial of the map's notice
  unsigned long putSerial = 0;              // the request that last put the whole picture; 0 before
  int width = 0, height = 0;                // the window's size, as last asked for or told
  int pictureWidth = 0, pictureHeight = 0;  // the frame size the window's size was chosen for
  int chosenWidth = 0, chosenHeight = 0;
  // Once the user has sized the window it keeps that size, the picture filling it; until then
  // a frame of another size gets the window its own whole-factor size, and a size that the
  // window manager imposes (while mapping the window or just after, or in answer to a resize)
  // shows the picture at the whole factor that fits it.
  bool userSized = false;
  bool everMapped = false;       // the window manager has mapped it once
  int64_t firstMapNanos = 0;     // when
  bool resizeAsked = false;      // a resize was asked of a mapped window: the next size answers it
  int64_t resizeAskedNanos = 0;  // when (an answer that never comes is not waited for long)
  bool needsRedraw = false;
  // A window manager runs (its check window names itself); without one, no frame is asked for
  // and no work area read.
  bool managed = false;
  // The window manager's frame around the window (_NET_FRAME_EXTENTS), read again once it has
  // changed.
  bool frameKnown = false;
  int frameLeft = 0, frameRight = 0, frameTop = 0, frameBottom = 0;
};
extern PictureWindow Win;
