#include "host/linux/terminal-view.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "host/linux/linux-terminal.h"
#include "host/present/half-blocks.h"
#include "host/present/view-scaling.h"

namespace {
volatile sig_atomic_t resized = 0;
std::atomic<bool> writing{false};
struct sigaction previousResizeAction;
bool viewOpen = false;

// The geometry of the picture on the terminal, worked out again only when the terminal or the
// picture changes size.
int pictureWidth = 0, pictureHeight = 0;
CellFit fit;
std::vector<int> xStarts, yStarts;
CellPicture shown, before;
std::string bytes;

void OnResize(int) {
  resized = 1;
}

void TerminalSize(int& columns, int& rows) {
  struct winsize size = {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    rows = size.ws_row;
  } else {
    columns = 80;
    rows = 24;
  }
}

void WriteOut(const std::string& text) {
  writing = true;
  WriteToTerminal(text);
  writing = false;
}
}  // namespace

void OpenTerminalView() {
  if (viewOpen) return;
  std::fflush(stdout);
  SetAlternateScreen(true);
  struct sigaction action = {};
  action.sa_handler = OnResize;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, &previousResizeAction);
  resized = 1;  // the first show works out the geometry
  viewOpen = true;
}

bool TerminalViewResized() {
  return viewOpen && resized != 0;
}

void ShowOnTerminal(const uint8_t* rgb, int width, int height) {
  if (!viewOpen) return;
  bytes.clear();
  if (resized != 0 || width != pictureWidth || height != pictureHeight) {
    resized = 0;
    int columns, rows;
    TerminalSize(columns, rows);
    pictureWidth = width;
    pictureHeight = height;
    fit = FitToCells(width, height, columns, rows);
    ShrinkSpans(width, fit.Columns, xStarts);
    ShrinkSpans(height, 2 * fit.Rows, yStarts);
    shown.Columns = fit.Columns;
    shown.Rows = fit.Rows;
    shown.Rgb.assign(static_cast<size_t>(fit.Columns) * 2 * fit.Rows * 3, 0);
    before = CellPicture();  // nothing of the new layout is on the screen yet
    bytes += "\x1b[0m\x1b[2J";
  }
  ShrinkRgb(rgb, width, xStarts, yStarts, shown.Rgb.data());
  EncodeHalfBlocks(shown, before, fit.Top + 1, fit.Left + 1, bytes);
  if (!bytes.empty()) WriteOut(bytes);
  std::swap(shown, before);
  if (shown.Rgb.size() != before.Rgb.size()) {
    shown.Columns = before.Columns;
    shown.Rows = before.Rows;
    shown.Rgb.resize(before.Rgb.size());
  }
}

void CloseTerminalView() {
  if (!viewOpen) return;
  viewOpen = false;
  sigaction(SIGWINCH, &previousResizeAction, nullptr);
  SetAlternateScreen(false);
  pictureWidth = pictureHeight = 0;
  before = CellPicture();
}

void TerminalViewFromSignal() {
  // A frame cut off inside an escape sequence would swallow the first bytes of the restore:
  // CAN ends any sequence that has begun.
  if (writing) {
    static constexpr char kCancel[] = "\x18";
    const ssize_t ignored = write(STDOUT_FILENO, kCancel, 1);
    (void)ignored;
  }
}
