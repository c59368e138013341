#include "host/linux/terminal-view.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "host/linux/linux-console.h"
#include "host/linux/linux-terminal.h"
#include "host/linux/signal-wake.h"
#include "host/linux/terminal-query.h"
#include "host/linux/tmux-query.h"
#include "host/present/host-clock.h"
#include "host/present/pacing/refresh-pace.h"
#include "host/present/terminal/frame-cut.h"
#include "host/present/terminal/kitty-image.h"
#include "host/present/terminal/terminal-frames.h"
#include "host/present/terminal/tmux-passthrough.h"

extern char** environ;

namespace {
struct TerminalViewState {
  bool open = false;
  std::atomic<int> fd{-1};
  // The same terminal opened again, non-blocking, for the frames: a write then never waits,
  // so the signals held back while it runs are taken between writes, where what the terminal
  // got is known to the byte. -1 when it could not be had: frames go to fd as they come.
  int frameFd = -1;
  TerminalChoice choice;
  struct sigaction previousResize = {};
  FrameEncoder encoder;                 // worked out again when a size changes
  std::vector<std::string> lines;       // symbols: each cell line of this show
  std::vector<std::string> linesShown;  // ... and as it stands on the terminal
  std::string bytes;
  int64_t lastBegan = 0;  // the last show: when it began, and how long it was busy
  int64_t lastBusy = 0;
  std::atomic<bool> writing{false};      // a show is being written
  std::atomic<size_t> written{0};        // ... and how much of it the terminal has
  std::atomic<bool> cut{false};          // a signal has ended it where it stood
  std::atomic<bool> kittyImages{false};  // the terminal holds a kitty image of ours
  uint32_t kittyId = 0;                  // ... by this id, and no other
  // How it is removed, directly or through tmux's passthrough, and how the picture's cells are
  // erased before the alternate screen is left (a terminal without one keeps them): made while
  // the outside signals are held back, read by their handlers.
  std::string deleteImages;
  std::string erase;
  bool shown = false;  // a show has been made since the view opened
};
TerminalViewState view;

volatile sig_atomic_t resized = 0;
volatile sig_atomic_t continued = 0;
// The time the process has spent stopped, so that a stop in the middle of a show is not counted
// in its cost: when the last stop began, and the sum of the stops so far.
std::atomic<int64_t> stoppedAt{-1};
std::atomic<int64_t> stoppedNanos{0};

void OnResize(int) {
  resized = 1;
  WakeFromSignal();
}

void AppendCursorTo(int line, int column, std::string& out = view.bytes) {
  char move[32];
  std::snprintf(move, sizeof move, "\x1b[%d;%dH", line + 1, column + 1);
  out += move;
}

// Works out the layout for the terminal's size now and makes the canvas for it.
void Layout(int width, int height) {
  FrameGeometry geometry;
  geometry.PictureWidth = width;
  geometry.PictureHeight = height;
  geometry.Columns = 80;
  geometry.Rows = 24;
  struct winsize size = {};
  if (ioctl(view.fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    geometry.Columns = size.ws_col;
    geometry.Rows = size.ws_row;
    if (size.ws_xpixel >= size.ws_col && size.ws_ypixel >= size.ws_row) {
      geometry.CellWidth = size.ws_xpixel / size.ws_col;
      geometry.CellHeight = size.ws_ypixel / size.ws_row;
    }
  }
  // Through tmux the pane may have moved on the terminal outside.
  if (view.choice.Passthrough) {
    TmuxPane pane;
    if (AskTmux(pane)) {
      view.choice.PaneLeft = pane.Left;
      view.choice.PaneTop = pane.Top;
    }
  }
  if (geometry.CellWidth == 0 && view.choice.CellWidth > 0 && view.choice.CellHeight > 0) {
    geometry.CellWidth = view.choice.CellWidth;
    geometry.CellHeight = view.choice.CellHeight;
  }
  FrameStyle style;
  style.Form = view.choice.Form;
  style.DirectColour = view.choice.DirectColour;
  style.AsciiSymbols = LocaleCharset() != ConsoleCharset::Utf8;
  style.KittyId = view.kittyId;
  SetUpFrameEncoder(view.encoder, style, geometry, environ);
  view.linesShown.assign(static_cast<size_t>(view.encoder.Cells.Rows), std::string());
  // Each of the picture's cell lines erased (ECH), then the cursor at its first line.
  const CellFit& cells = view.encoder.Cells;
  std::string erase = "\x1b[0m";
  for (int line = 0; line < cells.Rows; ++line) {
    AppendCursorTo(cells.Top + line, cells.Left, erase);
    erase += "\x1b[" + std::to_string(cells.Columns) + "X";
  }
  AppendCursorTo(std::max(cells.Top, 0), 0, erase);
  view.erase.swap(erase);
}

void AppendFrame(const uint8_t* rgb) {
  const CellFit& cells = view.encoder.Cells;
  if (view.choice.Form == Graphics::Symbols) {
    EncodeFrame(view.encoder, rgb, view.bytes, view.lines);
    for (size_t line = 0; line < view.lines.size() && line < view.linesShown.size(); ++line) {
      if (view.lines[line] == view.linesShown[line]) continue;
      AppendCursorTo(cells.Top + static_cast<int>(line), cells.Left);
      view.bytes += view.lines[line];
      view.linesShown[line].swap(view.lines[line]);
    }
    return;
  }
  // Each show is a new kitty image: the one before goes in the same write, so nothing flickers
  // and the terminal keeps one image of ours.
  if (view.choice.Form == Graphics::Kitty) {
    view.bytes += view.deleteImages;
    view.kittyImages = true;
  }
  if (!view.choice.Passthrough) {
    AppendCursorTo(cells.Top, cells.Left);
    EncodeFrame(view.encoder, rgb, view.bytes, view.lines);
    return;
  }
  // Through tmux the image is placed on the terminal outside, where the pane's cells stand.
  std::string image, place;
  AppendCursorTo(view.choice.PaneTop + cells.Top, view.choice.PaneLeft + cells.Left, place);
  EncodeFrame(view.encoder, rgb, image, view.lines);
  AppendPassthrough(image, place, view.bytes);
}

// Writes the show's bytes. Called with the outside signals held back (before: the mask to put
// back); they are let in only while a write waits for the terminal, so a stop or an end finds
// the frame cut at a known byte and ends it there (TerminalViewFromSignal), and the rest of a
// frame cut so is never sent.
void WriteOut(const sigset_t& before) {
  view.written = 0;
  view.cut = false;
  view.writing = true;
  if (view.frameFd < 0) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    WriteToTerminal(view.fd, view.bytes);
  }
  while (view.frameFd >= 0 && view.written < view.bytes.size() && !view.cut) {
    const size_t at = view.written;
    const ssize_t done = write(view.frameFd, view.bytes.data() + at, view.bytes.size() - at);
    if (done > 0) {
      view.written = at + static_cast<size_t>(done);
    } else if (done < 0 && errno == EAGAIN) {
      struct pollfd room = {view.frameFd, POLLOUT, 0};
      ppoll(&room, 1, nullptr, &before);
    } else if (done == 0 || errno != EINTR) {
      break;
    }
  }
  view.writing = false;
}

// Opens the picture's terminal again for the frames, non-blocking: the flag belongs to the new
// open file alone, not to the one the shell shares.
int OpenFrameFd(int fd) {
  char path[256];
  if (ttyname_r(fd, path, sizeof path) != 0) return -1;
  return open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}
}  // namespace

bool OpenTerminalView() {
  if (view.open) return true;
  if (PictureTerminal() < 0 || TerminalIsDumb()) return false;
  std::fflush(stdout);
  view.fd = PictureTerminal();
  // The questions go out on the alternate screen, so that a terminal that prints what it does
  // not know prints it there.
  SetAlternateScreen(true);
  view.choice = ChooseTerminalGraphics();
  if (view.choice.Form == Graphics::None) {
    SetAlternateScreen(false);
    return false;
  }
  view.kittyId = KittyImageId(static_cast<uint32_t>(getpid()));
  std::string deleteImages;
  AppendKittyDelete(view.kittyId, deleteImages);
  view.deleteImages.clear();
  if (view.choice.Passthrough) {
    AppendPassthrough(deleteImages, "", view.deleteImages);
  } else {
    view.deleteImages = deleteImages;
  }
  view.erase.clear();
  view.shown = false;
  view.frameFd = OpenFrameFd(view.fd);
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
  const int64_t start = MonotonicNanos();
  const int64_t stoppedBefore = stoppedNanos;
  // Held back while the frame is made, too: the threads that libchafa starts for it take the
  // mask they are started with, so the outside signals come to this thread, where a frame cut
  // off can be ended.
  sigset_t held, before;
  OutsideSignals(held);
  pthread_sigmask(SIG_BLOCK, &held, &before);
  view.bytes.clear();
  if (resized != 0 || continued != 0 || width != view.encoder.PictureWidth ||
      height != view.encoder.PictureHeight) {
    // The alternate screen is new at the first show and after a continue; a resize may have
    // moved what stood on it; a picture of another size leaves the old one's cells. A terminal
    // without an alternate screen so keeps the user's text beside the picture.
    const bool fresh = !view.shown || continued != 0;
    const bool clear = resized != 0 && !fresh;
    if (view.kittyImages) view.bytes += view.deleteImages;
    if (!fresh) view.bytes += clear ? std::string("\x1b[0m\x1b[2J") : view.erase;
    resized = 0;
    continued = 0;
    Layout(width, height);
  }
  view.shown = true;
  if (view.encoder.Ready) AppendFrame(rgb);
  if (!view.bytes.empty()) WriteOut(before);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  view.lastBegan = start;
  view.lastBusy = MonotonicNanos() - start - (stoppedNanos - stoppedBefore);
}

ShowTimes TerminalViewLastShow() {
  return {view.lastBegan, view.lastBusy, continued != 0};
}

void CloseTerminalView() {
  if (!view.open) return;
  view.open = false;
  sigaction(SIGWINCH, &view.previousResize, nullptr);
  if (view.kittyImages.exchange(false)) WriteToTerminal(view.fd, view.deleteImages);
  WriteToTerminal(view.fd, view.erase);
  SetAlternateScreen(false);
  if (view.frameFd >= 0) close(view.frameFd);
  view.frameFd = -1;
  DropFrameEncoder(view.encoder);
  view.encoder = FrameEncoder();
  view.linesShown.clear();
}

void TerminalViewFromSignal() {
  stoppedAt = MonotonicNanos();  // a stop, or the end: then nothing follows
  if (view.writing && view.frameFd >= 0) {
    char ending[kFrameEndingRoom];
    const size_t length = FrameCutEnding(view.bytes, view.written, ending);
    WriteToTerminal(view.fd, std::string_view(ending, length));
    view.cut = true;
  } else if (view.writing) {
    // Where a write to the shared descriptor stands is not known: CAN cancels a sequence that
    // has begun, ST ends a string, and a kitty load is ended whatever it had.
    // Through tmux, a doubled ESC and a backslash end the command outside, ST the passthrough.
    WriteToTerminal(view.fd, view.choice.Passthrough
                                 ? std::string_view("\x1b\x1b\\\x1b\\\x1bPtmux;"
                                                    "\x1b\x1b_Gm=0,q=2\x1b\x1b\\\x1b\\")
                             : view.choice.Form == Graphics::Kitty
                                 ? std::string_view("\x18\x1b\\\x1b_Gm=0,q=2\x1b\\")
                                 : std::string_view("\x18\x1b\\"));
  }
  if (view.kittyImages.exchange(false)) WriteToTerminal(view.fd, view.deleteImages);
  WriteToTerminal(view.fd, view.erase);
}

void TerminalViewContinued() {
  const int64_t at = stoppedAt.exchange(-1);
  if (at >= 0) stoppedNanos += MonotonicNanos() - at;
  continued = 1;
}
