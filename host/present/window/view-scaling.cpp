#include "host/present/window/view-scaling.h"

#include <algorithm>

int WholeScale(int pictureWidth, int pictureHeight, int roomWidth, int roomHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return 1;
  // The tighter axis decides: 320 × 200 in 1000 × 500 gives min(3, 2) = 2.
  return std::max(1, std::min(roomWidth / pictureWidth, roomHeight / pictureHeight));
}

ViewRect Letterbox(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight) {
  ViewRect rect;
  if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) {
    return rect;
  }
  // Compare windowWidth / pictureWidth with windowHeight / pictureHeight without division.
  const int64_t acrossFit = int64_t{windowWidth} * pictureHeight;
  const int64_t downFit = int64_t{windowHeight} * pictureWidth;
  if (acrossFit <= downFit) {
    rect.Width = windowWidth;
    rect.Height = static_cast<int>(acrossFit / pictureWidth);
  } else {
    rect.Height = windowHeight;
    rect.Width = static_cast<int>(downFit / pictureHeight);
  }
  rect.Width = std::max(1, rect.Width);
  rect.Height = std::max(1, rect.Height);
  // An odd remainder leaves the extra pixel at the right: 5 spare columns split into 2 and 3.
  rect.X = (windowWidth - rect.Width) / 2;
  rect.Y = (windowHeight - rect.Height) / 2;
  return rect;
}

ViewRect WholePlace(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth < pictureWidth ||
      windowHeight < pictureHeight) {
    return Letterbox(pictureWidth, pictureHeight, windowWidth, windowHeight);
  }
  const int scale = WholeScale(pictureWidth, pictureHeight, windowWidth, windowHeight);
  ViewRect rect;
  rect.Width = pictureWidth * scale;
  rect.Height = pictureHeight * scale;
  rect.X = (windowWidth - rect.Width) / 2;
  rect.Y = (windowHeight - rect.Height) / 2;
  return rect;
}
