#include "host/present/terminal/terminal-layout.h"

#include <algorithm>
#include <cstdint>

namespace {
int CeilDiv(int64_t a, int64_t b) {
  return static_cast<int>((a + b - 1) / b);
}
}  // namespace

CellFit FitToCells(int pictureWidth, int pictureHeight, int columns, int rows, int cellWidth,
                   int cellHeight) {
  CellFit fit;
  if (pictureWidth <= 0 || pictureHeight <= 0 || columns <= 0 || rows <= 0 || cellWidth <= 0 ||
      cellHeight <= 0) {
    return fit;
  }
  // The room in the cells' own pixels; compare its two ratios to the picture's without division.
  const int64_t roomWidth = int64_t{columns} * cellWidth;
  const int64_t roomHeight = int64_t{rows} * cellHeight;
  if (roomWidth * pictureHeight <= roomHeight * pictureWidth) {
    fit.Columns = columns;
    fit.Rows = static_cast<int>(roomWidth * pictureHeight / pictureWidth / cellHeight);
  } else {
    fit.Rows = rows;
    fit.Columns = static_cast<int>(roomHeight * pictureWidth / pictureHeight / cellWidth);
  }
  fit.Columns = std::max(1, fit.Columns);
  fit.Rows = std::max(1, fit.Rows);
  fit.Left = (columns - fit.Columns) / 2;
  fit.Top = (rows - fit.Rows) / 2;
  return fit;
}

PixelFit FitPixels(int pictureWidth, int pictureHeight, int columns, int rows, int cellWidth,
                   int cellHeight, int heightStep) {
  PixelFit fit;
  const int usableRows = rows - 1;
  if (pictureWidth <= 0 || pictureHeight <= 0 || columns <= 0 || usableRows <= 0 ||
      cellWidth <= 0 || cellHeight <= 0 || heightStep <= 0) {
    return fit;
  }
  const auto stepped = [heightStep](int64_t height) { return height / heightStep * heightStep; };
  const int64_t roomWidth = int64_t{columns} * cellWidth;
  const int64_t roomHeight = stepped(int64_t{usableRows} * cellHeight);
  if (roomHeight == 0) return fit;
  // The shown size: the picture's own, or the largest of its aspect that fits the room.
  int64_t shownWidth = pictureWidth, shownHeight = pictureHeight;
  if (shownWidth > roomWidth || shownHeight > roomHeight) {
    if (roomWidth * pictureHeight <= roomHeight * pictureWidth) {
      shownWidth = roomWidth;
      shownHeight = std::max<int64_t>(1, roomWidth * pictureHeight / pictureWidth);
    } else {
      shownHeight = roomHeight;
      shownWidth = std::max<int64_t>(1, roomHeight * pictureWidth / pictureHeight);
    }
  }
  CellFit& cells = fit.Cells;
  cells.Columns = CeilDiv(shownWidth, cellWidth);
  cells.Rows = CeilDiv(shownHeight, cellHeight);
  while (stepped(int64_t{cells.Rows} * cellHeight) < shownHeight) ++cells.Rows;
  cells.Left = (columns - cells.Columns) / 2;
  cells.Top = (usableRows - cells.Rows) / 2;
  // The cells in the picture's own pixels, rounded to the nearest: the encoder scales this image
  // by shown / picture along both axes, as near as whole pixels allow.
  const int64_t cellsWidth = int64_t{cells.Columns} * cellWidth;
  const int64_t cellsHeight = stepped(int64_t{cells.Rows} * cellHeight);
  fit.ImageWidth =
      static_cast<int>((2 * cellsWidth * pictureWidth + shownWidth) / (2 * shownWidth));
  fit.ImageHeight =
      static_cast<int>((2 * cellsHeight * pictureHeight + shownHeight) / (2 * shownHeight));
  fit.ImageWidth = std::max(fit.ImageWidth, pictureWidth);
  fit.ImageHeight = std::max(fit.ImageHeight, pictureHeight);
  fit.PictureX = (fit.ImageWidth - pictureWidth) / 2;
  fit.PictureY = (fit.ImageHeight - pictureHeight) / 2;
  return fit;
}
