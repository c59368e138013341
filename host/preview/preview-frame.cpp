#include "host/preview/preview-frame.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "host/present/thumbnail/thumbnail-scaling.h"

namespace {
// The cell size pixel graphics are made for where the terminal tells none, as the terminal view
// takes it.
constexpr int kGuessedCellWidth = 10, kGuessedCellHeight = 20;

void AppendCursorTo(int line, int column, std::string& out) {
  char move[32];
  std::snprintf(move, sizeof move, "\x1b[%d;%dH", line + 1, column + 1);
  out += move;
}

// The kitty commands' first key list gets the previewer's image id.
void MarkKittyImage(std::string& commands, size_t from) {
  constexpr std::string_view kStart = "\x1b_G";
  const size_t at = commands.find(kStart, from);
  if (at == std::string::npos) return;
  commands.insert(at + kStart.size(), "i=" + std::to_string(kPreviewImageId) + ",");
}

// A picture larger than the pane's pixels goes to kitty's encoder, our own, at the pane's size
// (area filter): fewer bytes to compress and send. libchafa scales its forms' images itself.
RgbPicture FittedToPixels(const RgbPicture& picture, int width, int height) {
  if (picture.Width <= width && picture.Height <= height) return picture;
  const double scale = std::min(double(width) / picture.Width, double(height) / picture.Height);
  const int fitWidth = std::max(1, int(picture.Width * scale));
  const int fitHeight = std::max(1, int(picture.Height * scale));
  return ScaleDownArea(picture, fitWidth, fitHeight);
}
}  // namespace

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
  FrameEncoder encoder;
  if (!SetUpFrameEncoder(encoder, style, geometry, environment)) return false;
  std::string image;
  std::vector<std::string> lines;
  EncodeFrame(encoder, shown.Rgb.data(), image, lines);
  const int imageRows = encoder.Cells.Rows;
  DropFrameEncoder(encoder);

  const bool placed = place.Left >= 0 && place.Top >= 0;
  if (placed)
    out +=
        "\x1b"
        "7";
  if (pixels) {
    if (placed) AppendCursorTo(place.Top, place.Left, out);
    const size_t start = out.size();
    out += image;
    if (style.Form == Graphics::Kitty) MarkKittyImage(out, start);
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
  if (placed)
    out +=
        "\x1b"
        "8";
  return true;
}

std::string ClearPreview(Graphics form) {
  if (form != Graphics::Kitty) return {};
  return "\x1b_Ga=d,d=I,i=" + std::to_string(kPreviewImageId) + ",q=2\x1b\\";
}
