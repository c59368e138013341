#include "host/linux/terminal-view.h"

#include <chafa.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "host/linux/linux-terminal.h"
#include "host/linux/terminal-query.h"
#include "host/present/terminal-layout.h"

extern char** environ;

namespace {
// At most 60 shows a second, and the time between two at least three times what the last one
// took to encode and write: the picture never takes more than a quarter of the program's time.
constexpr int64_t kMinimumPauseNanos = 1000000000 / 60;
constexpr int kCostFactor = 3;
// Pixel sizes of a cell taken when the terminal tells none.
constexpr int kGuessedCellWidth = 10, kGuessedCellHeight = 20;

constexpr char kDeleteKittyImages[] = "\x1b_Ga=d,d=A\x1b\\";
// CAN ends any sequence that has begun; ST ends a kitty command cut off in its data.
constexpr char kCancel[] = "\x18\x1b\\";

struct ViewState {
  bool open = false;
  std::atomic<int> fd{-1};
  TerminalChoice choice;
  ChafaTermInfo* termInfo = nullptr;
  ChafaCanvas* canvas = nullptr;
  struct sigaction previousResize = {};
  // The layout, worked out again when the terminal or the picture changes size.
  int pictureWidth = 0, pictureHeight = 0;
  CellFit cells;
  PixelFit pixels;
  // The picture as the encoder takes it, its rows a multiple of 4 bytes long (libchafa 1.12
  // misreads others); for pixel graphics padded out to the cells, on black.
  std::vector<uint8_t> image;
  size_t imageStride = 0;
  std::vector<std::string> linesShown;  // symbols: each cell line as it stands
  std::string bytes;
  int64_t pauseNanos = kMinimumPauseNanos;
  std::atomic<bool> writing{false};      // a show is being written
  std::atomic<bool> kittyImages{false};  // the terminal holds kitty images of ours
};
ViewState view;

volatile sig_atomic_t resized = 0;
volatile sig_atomic_t continued = 0;

void OnResize(int) {
  resized = 1;
}

int64_t NowNanos() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

bool PixelGraphics() {
  return view.choice.Form != Graphics::Symbols;
}

void DropCanvas() {
  if (view.canvas != nullptr) chafa_canvas_unref(view.canvas);
  view.canvas = nullptr;
}

void AppendCursorTo(int line, int column) {
  char move[32];
  std::snprintf(move, sizeof move, "\x1b[%d;%dH", line + 1, column + 1);
  view.bytes += move;
}

void MakeImage(int width, int height) {
  view.imageStride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  view.image.assign(view.imageStride * height, 0);
}

// Works out the layout for the terminal's size now and makes the canvas for it.
void Layout(int width, int height) {
  struct winsize size = {};
  int columns = 80, rows = 24, cellWidth = 0, cellHeight = 0;
  if (ioctl(view.fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    rows = size.ws_row;
    if (size.ws_xpixel >= size.ws_col && size.ws_ypixel >= size.ws_row) {
      cellWidth = size.ws_xpixel / size.ws_col;
      cellHeight = size.ws_ypixel / size.ws_row;
    }
  }
  if (cellWidth == 0 && view.choice.CellWidth > 0 && view.choice.CellHeight > 0) {
    cellWidth = view.choice.CellWidth;
    cellHeight = view.choice.CellHeight;
  }
  view.pictureWidth = width;
  view.pictureHeight = height;
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  if (PixelGraphics()) {
    if (cellWidth == 0) {
      cellWidth = kGuessedCellWidth;
      cellHeight = kGuessedCellHeight;
    }
    // libchafa's sixels are a whole number of six-pixel bands high.
    const int heightStep = view.choice.Form == Graphics::Sixels ? 6 : 1;
    view.pixels = FitPixels(width, height, columns, rows, cellWidth, cellHeight, heightStep);
    view.cells = view.pixels.Cells;
    MakeImage(view.pixels.ImageWidth, view.pixels.ImageHeight);
    chafa_canvas_config_set_pixel_mode(
        config, view.choice.Form == Graphics::Kitty    ? CHAFA_PIXEL_MODE_KITTY
                : view.choice.Form == Graphics::Iterm2 ? CHAFA_PIXEL_MODE_ITERM2
                                                       : CHAFA_PIXEL_MODE_SIXELS);
    chafa_canvas_config_set_cell_geometry(config, cellWidth, cellHeight);
  } else {
    // Without the cell's pixel size a cell counts as twice as tall as it is wide.
    if (cellWidth == 0) {
      cellWidth = 1;
      cellHeight = 2;
    }
    view.cells = FitToCells(width, height, columns, rows, cellWidth, cellHeight);
    MakeImage(width, height);
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
    chafa_canvas_config_set_canvas_mode(config, view.choice.DirectColour
                                                    ? CHAFA_CANVAS_MODE_TRUECOLOR
                                                    : CHAFA_CANVAS_MODE_INDEXED_256);
    // Block elements draw crisply in every terminal font; the picture needs no text shapes.
    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(
        symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
    chafa_canvas_config_set_symbol_map(config, symbols);
    chafa_symbol_map_unref(symbols);
  }
  chafa_canvas_config_set_geometry(config, view.cells.Columns, view.cells.Rows);
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  DropCanvas();
  view.canvas = chafa_canvas_new(config);
  chafa_canvas_config_unref(config);
  view.linesShown.assign(static_cast<size_t>(view.cells.Rows), std::string());
}

// Copies an RGB picture into the image at (left, top).
void CopyIntoImage(const uint8_t* rgb, int width, int height, int left, int top) {
  const size_t row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y) {
    std::copy_n(rgb + y * row, row,
                view.image.data() + (static_cast<size_t>(top) + y) * view.imageStride + left * 3);
  }
}

void AppendSymbols(const uint8_t* rgb, int width, int height) {
  CopyIntoImage(rgb, width, height, 0, 0);
  chafa_canvas_draw_all_pixels(view.canvas, CHAFA_PIXEL_RGB8, view.image.data(), width, height,
                               static_cast<int>(view.imageStride));
  GString* printed = chafa_canvas_print(view.canvas, view.termInfo);
  const std::string_view all(printed->str, printed->len);
  size_t start = 0;
  for (size_t line = 0; line < view.linesShown.size() && start <= all.size(); ++line) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view text = all.substr(start, end - start);
    if (text != view.linesShown[line]) {
      AppendCursorTo(view.cells.Top + static_cast<int>(line), view.cells.Left);
      view.bytes += text;
      view.linesShown[line].assign(text);
    }
    start = end + 1;
  }
  g_string_free(printed, TRUE);
}

void AppendPixels(const uint8_t* rgb, int width, int height) {
  const PixelFit& fit = view.pixels;
  CopyIntoImage(rgb, width, height, fit.PictureX, fit.PictureY);
  chafa_canvas_draw_all_pixels(view.canvas, CHAFA_PIXEL_RGB8, view.image.data(), fit.ImageWidth,
                               fit.ImageHeight, static_cast<int>(view.imageStride));
  GString* printed = chafa_canvas_print(view.canvas, view.termInfo);
  // Each show is a new kitty image: the one before goes in the same write, so nothing flickers
  // and the terminal keeps one image of ours.
  if (view.choice.Form == Graphics::Kitty) {
    view.bytes += kDeleteKittyImages;
    view.kittyImages = true;
  }
  AppendCursorTo(fit.Cells.Top, fit.Cells.Left);
  view.bytes.append(printed->str, printed->len);
  g_string_free(printed, TRUE);
}

void WriteOut() {
  view.writing = true;
  WriteToTerminal(view.fd, view.bytes);
  view.writing = false;
}
}  // namespace

bool OpenTerminalView() {
  if (view.open) return true;
  if (PictureTerminal() < 0 || TerminalIsDumb()) return false;
  std::fflush(stdout);
  view.fd = PictureTerminal();
  view.choice = ChooseTerminalGraphics();
  if (view.choice.Form == Graphics::None) return false;
  // The database's sequences for this terminal, and the rest from its fallback: the choice
  // above, not the database, says which graphics the terminal takes.
  ChafaTermDb* database = chafa_term_db_get_default();
  view.termInfo = chafa_term_db_detect(database, environ);
  ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(database);
  chafa_term_info_supplement(view.termInfo, fallback);
  chafa_term_info_unref(fallback);
  SetAlternateScreen(true);
  struct sigaction action = {};
  action.sa_handler = OnResize;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, &view.previousResize);
  resized = 1;  // the first show works out the layout
  view.open = true;
  return true;
}

bool TerminalViewNeedsShow() {
  return view.open && (resized != 0 || continued != 0);
}

void ShowOnTerminal(const uint8_t* rgb, int width, int height) {
  if (!view.open || TerminalSuspended()) return;
  const int64_t start = NowNanos();
  view.bytes.clear();
  if (resized != 0 || continued != 0 || width != view.pictureWidth ||
      height != view.pictureHeight) {
    resized = 0;
    continued = 0;
    Layout(width, height);
    if (view.kittyImages) view.bytes += kDeleteKittyImages;
    view.bytes += "\x1b[0m\x1b[2J";
  }
  if (view.canvas == nullptr || view.cells.Columns == 0) return;
  if (PixelGraphics()) {
    AppendPixels(rgb, width, height);
  } else {
    AppendSymbols(rgb, width, height);
  }
  if (!view.bytes.empty()) WriteOut();
  view.pauseNanos = std::max(kMinimumPauseNanos, kCostFactor * (NowNanos() - start));
}

int64_t TerminalViewPauseNanos() {
  return view.pauseNanos;
}

void CloseTerminalView() {
  if (!view.open) return;
  view.open = false;
  sigaction(SIGWINCH, &view.previousResize, nullptr);
  if (view.kittyImages.exchange(false)) WriteToTerminal(view.fd, kDeleteKittyImages);
  SetAlternateScreen(false);
  DropCanvas();
  if (view.termInfo != nullptr) chafa_term_info_unref(view.termInfo);
  view.termInfo = nullptr;
  view.pictureWidth = view.pictureHeight = 0;
  view.linesShown.clear();
  view.image.clear();
}

void TerminalViewFromSignal() {
  if (view.writing) WriteToTerminal(view.fd, kCancel);
  if (view.kittyImages.exchange(false)) WriteToTerminal(view.fd, kDeleteKittyImages);
}

void TerminalViewContinued() {
  continued = 1;
}
