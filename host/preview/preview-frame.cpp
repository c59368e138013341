#include "host/preview/preview-frame.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "host/present/terminal/kitty-image.h"
#include "host/present/terminal/tmux-passthrough.h"
#include "host/present/thumbnail/thumbnail-scaling.h"

namespace {
// The cell size pixel graphics are made for where the terminal tells none, as the terminal view
// takes it.
constexpr int kGuessedCellWidth = 10, kGuessedCellHeight = 20;
constexpr char kSaveCursor[] = "\0337";  // ESC 7 and ESC 8, which every terminal knows
constexpr char kRestoreCursor[] = "\0338";

void AppendCursorTo(int line, int column, std::string& out) {
  char move[32];
  std::snprintf(move, sizeof move, "\x1b[%d;%dH", line + 1, column + 1);
  out += move;
}

// A picture larger than the pane's pixels goes to kitty's encoder, our own, at the pane's size
// (area filter): fewer bytes to compress and send. The frame encoder scales sixels to the cells
// itself, and libchafa its forms.
RgbPicture FittedToPixels(const RgbPicture& picture, int width, int height) {
  if (picture.Width <= width && picture.Height <= height) return picture;
  const double scale = std::min(double(width) / picture.Width, double(height) / picture.Height);
  const int fitWidth = std::max(1, int(picture.Width * scale));
  const int fitHeight = std::max(1, int(picture.Height * scale));
  return ScaleDownArea(picture, fitWidth, fitHeight);
}
}  // namespace

uint32_t PreviewImageId() {
  return KittyImageId(0);
}

bool ComposePreview(const RgbPicture& picture, const FrameStyle& style, const PreviewPlace& place,
                    char** environment, std::string& out) {
  if (place.Columns <= 0 || place.Rows <= 0 || picture.Width <= 0 || picture.Height <= 0) {
    return true;
  }
  const bool pixels = style.Form != Graphics::Symbols;
  // Pixel graphics keep the last line free, lest an image on the screen's last line scroll it;
  // a pane placed on the screen is not its last line, so it is given one more.
  const int rows = place.Rows + (pixels && place.Top >= 0 ? 1 : 0);
  const bool cellKnown = place.CellWidth > 0 && place.CellHeight > 0;
  const int cellWidth = cellKnown ? place.CellWidth : kGuessedCellWidth;
  const int cellHeight = cellKnown ? place.CellHeight : kGuessedCellHeight;
  const RgbPicture& shown =
      style.Form == Graphics::Kitty
          ? FittedToPixels(picture, place.Columns * cellWidth, std::max(1, rows - 1) * cellHeight)
          : picture;
  FrameGeometry geometry;
  geometry.PictureWidth = shown.Width;
  geometry.PictureHeight = shown.Height;
  geometry.Columns = place.Columns;
  geometry.Rows = rows;
  geometry.CellWidth = place.CellWidth;
  geometry.CellHeight = place.CellHeight;
  FrameStyle ours = style;
  ours.KittyId = PreviewImageId();
  FrameEncoder encoder;
  if (!SetUpFrameEncoder(encoder, ours, geometry, environment)) return false;
  std::string image;
  std::vector<std::string> lines;
  EncodeFrame(encoder, shown.Rgb.data(), image, lines);
  const int imageRows = encoder.Cells.Rows;
  DropFrameEncoder(encoder);

  const bool placed = place.Left >= 0 && place.Top >= 0;
  if (style.Form == Graphics::Kitty && place.ThroughTmux && placed) {
    std::string lead;
    AppendCursorTo(place.Top, place.Left, lead);
    AppendPassthrough(image, lead, out);
    return true;
  }
  if (placed) out += kSaveCursor;
  if (pixels) {
    if (placed) AppendCursorTo(place.Top, place.Left, out);
    out += image;
    // Unplaced, the cursor goes on below the image: kitty's stays where it was (C=1).
    if (!placed) out += style.Form == Graphics::Kitty ? std::string(size_t(imageRows), '\n') : "\n";
  } else {
    for (size_t line = 0; line < lines.size(); ++line) {
      if (placed) AppendCursorTo(place.Top + int(line), place.Left, out);
      out += lines[line];
      out += "\x1b[0m";
      if (!placed) out += '\n';
    }
  }
  if (placed) out += kRestoreCursor;
  return true;
}

std::string ClearPreview(Graphics form, bool throughTmux) {
  if (form != Graphics::Kitty) return {};
  std::string remove;
  AppendKittyDelete(PreviewImageId(), remove);
  if (!throughTmux) return remove;
  std::string out;
  AppendPassthrough(remove, "", out);
  return out;
}
