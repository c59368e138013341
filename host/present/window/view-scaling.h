// The arithmetic of showing the board's picture in a window. Pure functions over sizes; no
// window system. (The terminal's is terminal-layout.h.)
//
//   WholeScale     the largest whole factor (at least 1) by which a picture fits a room
//   Letterbox      where a picture lands in a window of any size: aspect kept, centred
//   WholePlace     where a picture lands in a window whose size was not the user's (a window
//                  manager's or a tiling layout's): at the largest whole factor that fits,
//                  centred; in a window smaller than the picture, as Letterbox
#pragma once

#include <cstdint>

struct ViewRect {
  int X = 0;  // left edge, in the window's pixels
  int Y = 0;  // top edge
  int Width = 0;
  int Height = 0;
};

// The largest whole factor f >= 1 with f × picture within room (room sizes below the picture's
// still give 1). A picture without pixels gives 1.
int WholeScale(int pictureWidth, int pictureHeight, int roomWidth, int roomHeight);

// The largest rectangle of the picture's aspect that fits the window, centred; the rest of the
// window is the letterbox. Never empty while both sizes are positive.
ViewRect Letterbox(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight);

// The picture at WholeScale of the window, centred, where the window holds the picture at least
// once; else Letterbox (a shrink).
ViewRect WholePlace(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight);
