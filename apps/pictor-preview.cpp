// pictor-preview: a picture file in a terminal file manager's preview pane.
//
//   pictor-preview [--256-colours] FILE [WIDTH HEIGHT [X Y]]   (lf's previewer arguments)
//   pictor-preview --clear                        (lf's cleaner: our image away, nothing else)
//
// The file is drawn as the thumbnailer draws it (the format from the name's last extension,
// through the readers, the display driver and the emulated board, on the host that shows
// nothing), and the board's first picture is printed within WIDTH × HEIGHT cells, at cell X, Y
// of the screen where given and standard output is a terminal, else where the output goes on.
// The graphics are the best the environment names, chosen as the viewer chooses them but
// without asking the terminal, whose answers would reach the file manager as keys: kitty's with
// our image id, iTerm2's, sixels, else symbols in colour (PICTOR_GRAPHICS chooses). Inside tmux,
// where the picture is placed on a terminal, tmux is asked whether it passes kitty's graphics on
// to a kitty terminal outside, as the viewer asks it; else tmux gets symbols. The main
// screen, no raw mode, no key read: the terminal's settings are never touched. Without WIDTH
// and HEIGHT, fzf's FZF_PREVIEW_COLUMNS and FZF_PREVIEW_LINES, else the terminal's size.
// --256-colours keeps symbols to the 256 colours, for a file manager that reads no others in
// what it shows (ranger).
// Before a byte of the file is read, the process confines itself to reading it (as the
// thumbnailer's drawing does, host/thumbnail/confinement.h); its output is already open.
// Ends with 0 once the picture is out; 1 for a fatal error of the drawing or of the output, the
// error number of a failed read of the file, 2 for a wrong command line; one line on standard
// error that begins with "pictor-preview:".
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "apps/desktop-command-line.h"
#include "common/view-state.h"
#include "host/linux/tmux-query.h"
#include "host/present/console/console-text.h"
#include "host/present/png/png-encoder.h"
#include "host/present/terminal/chafa-library.h"
#include "host/present/terminal/terminal-environment.h"
#include "host/preview/preview-frame.h"
#include "host/thumbnail/confinement.h"
#include "host/thumbnail/thumbnail-host.h"
#include "viewer/viewer-start.h"

extern char** environ;

namespace {
constexpr int kLargest = 10000;  // cells of a pane, and where it may stand

const char kUsage[] =
    "Usage: pictor-preview [--256-colours] FILE [WIDTH HEIGHT [X Y]]\n"
    "       pictor-preview --clear\n"
    "Prints a Targa, QRT raw, MTV pic or Pixel pxl file within WIDTH x HEIGHT terminal cells\n"
    "(at cell X, Y), for a file manager's preview; --clear removes the preview's image.\n"
    "--256-colours: symbols in the 256 colours, for a file manager that reads no others.\n";

[[noreturn]] void UsageError(const std::string& problem) {
  EndWithUsage("pictor-preview", problem, kUsage);
}

bool ParseNumber(std::string_view text, int lowest, int& number) {
  return ParseDigits(text, lowest, kLargest, number);
}

// The terminal's size and its cell's pixels, as the kernel keeps them for the first of the
// standard streams that is one, else for the controlling terminal; the terminal is not asked.
bool TerminalSize(winsize& size) {
  for (const int descriptor : {STDOUT_FILENO, STDERR_FILENO, STDIN_FILENO}) {
    if (ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return true;
  }
  const int tty = open("/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (tty < 0) return false;
  const bool known = ioctl(tty, TIOCGWINSZ, &size) == 0 && size.ws_col > 0;
  close(tty);
  return known;
}

// The choice the viewer makes from the environment, with no answers: kitty, which the
// environment alone decides, needs no libchafa; the others read its terminal database. Inside
// tmux, where the picture can be placed on the terminal outside (askTmux), tmux is asked, as the
// viewer asks it, whether it passes kitty's graphics on to a kitty terminal; pane says where
// the pane stands there.
Graphics ChooseFromEnvironment(bool askTmux, bool& directColour, bool& throughTmux,
                               TmuxPane& pane) {
  const TerminalEnvironment environment = ReadTerminalEnvironment();
  TerminalFacts facts = EnvironmentFacts(environment);
  if (facts.Asked == Graphics::None && !environment.Asked.empty()) {
    std::fprintf(stderr,
                 "pictor-preview: PICTOR_GRAPHICS=%s is not kitty, iterm2, sixels or symbols; "
                 "choosing from the environment\n",
                 ShownName(std::string(environment.Asked.substr(0, 255))).c_str());
  }
  throughTmux = false;
  if (askTmux && environment.InTmux &&
      (facts.Asked == Graphics::None || facts.Asked == Graphics::Kitty) && AskTmux(pane) &&
      pane.Passthrough && (pane.KittyOutside || environment.KittyWindow)) {
    facts.PassthroughKitty = true;
  }
  AddNamedGraphics(environment, nullptr, facts, directColour);
  if (ChooseGraphics(facts) == Graphics::Kitty) {
    throughTmux = facts.PassthroughKitty;
    return Graphics::Kitty;
  }
  ChafaTermInfo* known =
      LoadChafa() ? Cf.term_db_detect(Cf.term_db_get_default(), environ) : nullptr;
  AddNamedGraphics(environment, known, facts, directColour);
  if (known != nullptr) Cf.term_info_unref(known);
  const Graphics form = ChooseGraphics(facts);
  throughTmux = form == Graphics::Kitty && facts.PassthroughKitty;
  return form;
}

bool WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(size_t(wrote));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string positional[5];
  int count = 0;
  bool clear = false;
  bool palette = false;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    int answered = 0;
    if (options && AnswersStandardOption(argument, "pictor-preview", kUsage, answered))
      return answered;
    if (options && argument == "--") {
      options = false;
    } else if (options && argument == "--clear") {
      clear = true;
    } else if (options && argument == "--256-colours") {
      palette = true;
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      UsageError("unknown option " + ShownName(std::string(argument)));
    } else if (count < 5) {
      positional[count++] = std::string(argument);
    } else {
      UsageError("a file, its pane's size and place");
    }
  }
  TmuxPane pane;
  if (clear) {
    if (count != 0) UsageError("--clear takes no file");
    bool directColour = false, throughTmux = false;
    const Graphics form =
        ChooseFromEnvironment(isatty(STDOUT_FILENO) == 1, directColour, throughTmux, pane);
    return WriteAll(ClearPreview(form, throughTmux)) ? 0 : 1;
  }
  if (count != 1 && count != 3 && count != 5) UsageError("a file, its pane's size and place");

  PreviewPlace place;
  winsize size{};
  const bool sized = TerminalSize(size);
  if (sized && size.ws_xpixel >= size.ws_col && size.ws_ypixel >= size.ws_row && size.ws_row > 0) {
    place.CellWidth = size.ws_xpixel / size.ws_col;
    place.CellHeight = size.ws_ypixel / size.ws_row;
  }
  if (count >= 3) {
    if (!ParseNumber(positional[1], 1, place.Columns) || !ParseNumber(positional[2], 1, place.Rows))
      UsageError("the width and height must be 1 to 10000 cells");
  } else {
    const char* columns = std::getenv("FZF_PREVIEW_COLUMNS");
    const char* lines = std::getenv("FZF_PREVIEW_LINES");
    if (columns == nullptr || lines == nullptr || !ParseNumber(columns, 1, place.Columns) ||
        !ParseNumber(lines, 1, place.Rows)) {
      place.Columns = sized ? size.ws_col : 80;
      place.Rows = sized ? size.ws_row : 24;
    }
  }
  // A place is taken only on a terminal: in a pipe the file manager places what it reads.
  if (count == 5) {
    int left = 0, top = 0;
    if (!ParseNumber(positional[3], 0, left) || !ParseNumber(positional[4], 0, top))
      UsageError("the place must be 0 to 10000");
    if (isatty(STDOUT_FILENO) == 1) {
      place.Left = left;
      place.Top = top;
    }
  }

  FrameStyle style;
  style.Form = ChooseFromEnvironment(place.Left >= 0, style.DirectColour, place.ThroughTmux, pane);
  if (place.ThroughTmux) {
    place.Left += pane.Left;
    place.Top += pane.Top;
    if (pane.CellWidth > 0 && pane.CellHeight > 0) {
      place.CellWidth = pane.CellWidth;
      place.CellHeight = pane.CellHeight;
    }
  }
  if (style.Form == Graphics::None) style.Form = Graphics::Symbols;  // TERM unset or dumb
  if (palette) style.DirectColour = false;
  std::setlocale(LC_CTYPE, "");
  style.AsciiSymbols = std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0;
  // The libraries the form loads, before the confinement closes their files: libchafa for all
  // but kitty, libpng for iTerm2's images (libchafa's TIFF without it).
  if (style.Form != Graphics::Kitty && !LoadChafa()) {
    std::fprintf(stderr, "pictor-preview: libchafa cannot be loaded\n");
    return 1;
  }
  if (style.Form == Graphics::Iterm2) LoadPng();

  const std::string& file = positional[0];
  ConfineToReading(file);
  const int ended = RunHeadless("pictor-preview", file, DrawAsTheDesktop);
  if (ended != 0) return ended;
  RgbPicture shown;
  if (!ShownWindow(ViewState.WindowX, ViewState.WindowY, ViewState.ShownWidth,
                   ViewState.ShownHeight, shown)) {
    std::fprintf(stderr, "pictor-preview: the board shows no picture\n");
    return 1;
  }
  if (shown.Width == 0 || shown.Height == 0) {
    std::fprintf(stderr, "pictor-preview: \"%s\" shows no pixels\n", ShownName(file).c_str());
    return 1;
  }
  std::string bytes;
  if (!ComposePreview(shown, style, place, environ, bytes)) {
    std::fprintf(stderr, "pictor-preview: libchafa cannot be loaded\n");
    return 1;
  }
  if (!WriteAll(bytes)) {
    std::fprintf(stderr, "pictor-preview: cannot write the picture: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
