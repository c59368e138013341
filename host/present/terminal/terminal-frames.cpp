#include "host/present/terminal/terminal-frames.h"

#include <algorithm>
#include <string_view>

#include "host/present/terminal/chafa-library.h"
#include "host/present/terminal/iterm2-image.h"
#include "host/present/terminal/kitty-image.h"
#include "host/present/terminal/sixel-image.h"
#include "host/present/thumbnail/thumbnail-scaling.h"

namespace {
// Pixel sizes of a cell taken when the terminal tells none.
constexpr int kGuessedCellWidth = 10, kGuessedCellHeight = 20;

// Rounds the row length up to a multiple of 4: width 5 needs 15 bytes and gets a stride of 16,
// width 4 stays at 12. The zero fill is what makes the border black.
void MakeImage(FrameEncoder& encoder, int width, int height) {
  encoder.ImageStride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  encoder.Image.assign(encoder.ImageStride * height, 0);
}

// Copies an RGB picture into the image at (left, top).
void CopyIntoImage(FrameEncoder& encoder, const uint8_t* rgb, int left, int top) {
  // Source rows are packed while the image's lie ImageStride apart, so each is copied by itself.
  // The border is never written here and stays black from frame to frame. The picture at its
  // offset must fit inside the image, as nothing is clipped.
  const size_t row = static_cast<size_t>(encoder.PictureWidth) * 3;
  for (int y = 0; y < encoder.PictureHeight; ++y) {
    std::copy_n(
        rgb + y * row, row,
        encoder.Image.data() + (static_cast<size_t>(top) + y) * encoder.ImageStride + left * 3);
  }
}

// Whether libchafa draws the form: kitty graphics and sixels are our own, and so are iTerm2's
// where libpng can be had (else libchafa's uncompressed TIFF).
bool ChafaDraws(Graphics form) {
  return form != Graphics::Kitty && form != Graphics::Sixels;
}

// A terminal draws a sixel image at its own pixels, one to one: a picture shrunk to fit its
// cells is scaled here to their pixels (an area filter), where kitty's and iTerm2's images are
// scaled by the terminal.
void AppendSixels(const FrameEncoder& encoder, int width, int height, std::string& out) {
  const int cellsWidth = encoder.Cells.Columns * encoder.CellWidth;
  const int cellsHeight = encoder.Cells.Rows * encoder.CellHeight / 6 * 6;
  if (width <= cellsWidth && height <= cellsHeight) {
    AppendSixelImage(encoder.Image.data(), encoder.ImageStride, width, height, out);
    return;
  }
  RgbPicture image{width, height, {}};
  image.Rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    std::copy_n(encoder.Image.data() + y * encoder.ImageStride, static_cast<size_t>(width) * 3,
                image.Rgb.data() + static_cast<size_t>(y) * width * 3);
  }
  const RgbPicture shown =
      ScaleDownArea(image, std::min(width, cellsWidth), std::min(height, cellsHeight));
  AppendSixelImage(shown.Rgb.data(), static_cast<size_t>(shown.Width) * 3, shown.Width,
                   shown.Height, out);
}

void SetUpChafa(FrameEncoder& encoder, const FrameStyle& style, char** environment) {
  ChafaTermDb* database = Cf.term_db_get_default();
  ChafaTermInfo* fallback = Cf.term_db_get_fallback_info(database);
  if (environment != nullptr) {
    encoder.TermInfo = Cf.term_db_detect(database, environment);
    Cf.term_info_supplement(encoder.TermInfo, fallback);
    Cf.term_info_unref(fallback);
  } else {
    encoder.TermInfo = fallback;
  }
  ChafaCanvasConfig* config = Cf.canvas_config_new();
  if (style.Form != Graphics::Symbols) {
    // iTerm2's image where libpng cannot be had.
    Cf.canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_ITERM2);
    Cf.canvas_config_set_cell_geometry(config, encoder.CellWidth, encoder.CellHeight);
    Cf.canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  } else {
    Cf.canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
    Cf.canvas_config_set_canvas_mode(
        config, style.DirectColour ? CHAFA_CANVAS_MODE_TRUECOLOR : CHAFA_CANVAS_MODE_INDEXED_256);
    // Block elements draw crisply in every terminal font; the picture needs no text shapes.
    // A character set without them gets ASCII's shapes.
    ChafaSymbolMap* symbols = Cf.symbol_map_new();
    Cf.symbol_map_add_by_tags(symbols, style.AsciiSymbols
                                           ? CHAFA_SYMBOL_TAG_ASCII
                                           : static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK |
                                                                          CHAFA_SYMBOL_TAG_SPACE));
    Cf.canvas_config_set_symbol_map(config, symbols);
    Cf.symbol_map_unref(symbols);
    Cf.canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  }
  // The picture is opaque. libchafa would take some of its dark cells for transparent ones and
  // write them in reverse video with one colour given; with no threshold every cell has both
  // of its own, and every pixel is drawn.
  Cf.canvas_config_set_transparency_threshold(config, 1.0f);
  Cf.canvas_config_set_geometry(config, encoder.Cells.Columns, encoder.Cells.Rows);
  encoder.Canvas = Cf.canvas_new(config);
  Cf.canvas_config_unref(config);
}
}  // namespace

bool SetUpFrameEncoder(FrameEncoder& encoder, const FrameStyle& style,
                       const FrameGeometry& geometry, char** environment) {
  DropFrameEncoder(encoder);
  const Graphics form = style.Form;
  encoder.Form = form;
  encoder.PictureWidth = geometry.PictureWidth;
  encoder.PictureHeight = geometry.PictureHeight;
  encoder.KittyId = style.KittyId;

  int cellWidth = geometry.CellWidth, cellHeight = geometry.CellHeight;
  const bool known = cellWidth > 0 && cellHeight > 0;
  if (form != Graphics::Symbols) {
    if (!known) {
      cellWidth = kGuessedCellWidth;
      cellHeight = kGuessedCellHeight;
    }
    // Sixel images are drawn in bands of six pixels: the image is a whole number of them high.
    const int heightStep = form == Graphics::Sixels ? 6 : 1;
    encoder.Pixels = FitPixels(geometry.PictureWidth, geometry.PictureHeight, geometry.Columns,
                               geometry.Rows, cellWidth, cellHeight, heightStep);
    encoder.Cells = encoder.Pixels.Cells;
    MakeImage(encoder, encoder.Pixels.ImageWidth, encoder.Pixels.ImageHeight);
  } else {
    // Without the cell's pixel size a cell counts as twice as tall as it is wide.
    if (!known) {
      cellWidth = 1;
      cellHeight = 2;
    }
    encoder.Cells = FitToCells(geometry.PictureWidth, geometry.PictureHeight, geometry.Columns,
                               geometry.Rows, cellWidth, cellHeight);
    MakeImage(encoder, geometry.PictureWidth, geometry.PictureHeight);
  }
  encoder.CellWidth = cellWidth;
  encoder.CellHeight = cellHeight;
  if (encoder.Cells.Columns <= 0 || encoder.Cells.Rows <= 0) return true;
  if (ChafaDraws(form)) {
    if (!LoadChafa()) return false;
    SetUpChafa(encoder, style, environment);
  }
  encoder.Ready = true;
  return true;
}

void EncodeFrame(FrameEncoder& encoder, const uint8_t* rgb, std::string& out,
                 std::vector<std::string>& lines) {
  if (!encoder.Ready) return;
  const bool pixels = encoder.Form != Graphics::Symbols;
  const int width = pixels ? encoder.Pixels.ImageWidth : encoder.PictureWidth;
  const int height = pixels ? encoder.Pixels.ImageHeight : encoder.PictureHeight;
  CopyIntoImage(encoder, rgb, pixels ? encoder.Pixels.PictureX : 0,
                pixels ? encoder.Pixels.PictureY : 0);
  if (encoder.Form == Graphics::Kitty) {
    AppendKittyImage(encoder.Image.data(), encoder.ImageStride, width, height,
                     encoder.Cells.Columns, encoder.Cells.Rows, encoder.KittyId, out);
    return;
  }
  if (encoder.Form == Graphics::Sixels) {
    AppendSixels(encoder, width, height, out);
    return;
  }
  if (encoder.Form == Graphics::Iterm2 &&
      AppendIterm2Image(encoder.Image.data(), encoder.ImageStride, width, height,
                        encoder.Cells.Columns, encoder.Cells.Rows, out)) {
    return;
  }
  Cf.canvas_draw_all_pixels(encoder.Canvas, CHAFA_PIXEL_RGB8, encoder.Image.data(), width, height,
                            static_cast<int>(encoder.ImageStride));
  GString* printed = Cf.canvas_print(encoder.Canvas, encoder.TermInfo);
  const std::string_view all(printed->str, printed->len);
  if (pixels) {
    out += all;
  } else {
    lines.assign(static_cast<size_t>(encoder.Cells.Rows), std::string());
    size_t start = 0;
    for (std::string& line : lines) {
      if (start > all.size()) break;
      size_t end = all.find('\n', start);
      if (end == std::string_view::npos) end = all.size();
      line.assign(all.substr(start, end - start));
      start = end + 1;
    }
  }
  Cf.string_free(printed, TRUE);
}

void DropFrameEncoder(FrameEncoder& encoder) {
  // The null checks also keep Cf from being called for a kitty encoder, whose setup never loads
  // libchafa. Clearing the pointers below makes a second drop harmless.
  if (encoder.Canvas != nullptr) Cf.canvas_unref(encoder.Canvas);
  if (encoder.TermInfo != nullptr) Cf.term_info_unref(encoder.TermInfo);
  encoder.Ready = false;
  encoder.Canvas = nullptr;
  encoder.TermInfo = nullptr;
}
