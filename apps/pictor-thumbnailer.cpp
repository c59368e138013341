// pictor-thumbnailer: a PNG thumbnail of a picture file for the desktop's file managers.
//
//   pictor-thumbnailer [-s SIZE] INPUT OUTPUT
//
// The file is drawn as the viewer draws it, through its readers, its display driver and the
// emulated board, on a host of its own that shows nothing and reads no key (host/thumbnail).
// The part of the board's screen that the picture's window covers, as the board's video output
// shows it, is scaled down to fit SIZE × SIZE (aspect kept, never enlarged; an area filter) and
// written to OUTPUT as a PNG, in place (host/thumbnail/png-file.h). The format comes from the
// name's last extension, the desktop's rule, by which its MIME type sent the file here. On any
// failure the end is non-zero: 1 for a fatal error of the drawing or of the output, the error
// number of a failed read of the file, 2 for a wrong command line. Every message begins with
// "pictor-thumbnailer:", the name a desktop's log shows it by.
//
// Before a byte of the picture is read, the drawing confines itself to reading the input
// (host/thumbnail/confinement.h): in this process where the output is an existing file, opened
// first; else in a child, whose PNG this process takes and writes.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "apps/desktop-command-line.h"
#include "common/view-state.h"
#include "display/display-modes.h"
#include "host/present/console/console-text.h"
#include "host/present/png/png-encoder.h"
#include "host/present/thumbnail/thumbnail-scaling.h"
#include "host/thumbnail/confinement.h"
#include "host/thumbnail/png-file.h"
#include "host/thumbnail/thumbnail-host.h"
#include "viewer/viewer-start.h"

#ifdef PICTOR_CONFINEMENT_PROBE
// The test build's hook: tries, inside the confinement, what the confinement refuses.
void ProbeConfinement(const std::string& input);
#endif

namespace {
constexpr int kDefaultSize = 128;  // the desktop's "normal" thumbnail
constexpr int kLargestSize = 16384;

const char kUsage[] =
    "Usage: pictor-thumbnailer [-s SIZE] INPUT OUTPUT\n"
    "Writes a PNG thumbnail of a Targa, QRT raw, MTV pic or Pixel pxl file, at most SIZE pixels\n"
    "wide and high (default 128).\n";

[[noreturn]] void UsageError(const std::string& problem) {
  EndWithUsage("pictor-thumbnailer", problem, kUsage);
}

bool ParseSize(std::string_view text, int& size) {
  return ParseDigits(text, 1, kLargestSize, size);
}

// Inside the confinement: the drawing, its scaled window, its PNG in png; gives the exit code.
int DrawThumbnail(const std::string& input, const std::string& output, int size,
                  std::vector<uint8_t>& png) {
#ifdef PICTOR_CONFINEMENT_PROBE
  ProbeConfinement(input);
#endif
  // In the process that draws: a huge page shared with a parent would be split at its first
  // write.
  BackDisplayWithLargePage();
  const int ended = RunHeadless("pictor-thumbnailer", input, DrawAsTheDesktop);
  if (ended != 0) return ended;

  RgbPicture shown;
  if (!ShownWindow(ViewState.WindowX, ViewState.WindowY, ViewState.ShownWidth,
                   ViewState.ShownHeight, shown)) {
    std::fprintf(stderr, "pictor-thumbnailer: the board shows no picture\n");
    return 1;
  }
  int width = 0;
  int height = 0;
  ThumbnailFit(shown.Width, shown.Height, size, width, height);
  if (width == 0) {
    std::fprintf(stderr, "pictor-thumbnailer: \"%s\" shows no pixels\n", ShownName(input).c_str());
    return 1;
  }
  std::string error;
  if (!EncodePng(ScaleDownArea(shown, width, height), png, error)) {
    std::fprintf(stderr, "pictor-thumbnailer: %s: %s\n", ShownName(output).c_str(), error.c_str());
    return 1;
  }
  return 0;
}

// The most a PNG of size × size pixels can take: its rows unfiltered and stored, with room for
// zlib's and the chunks' framing.
size_t LargestPng(int size) {
  const size_t raw = size_t(size) * (size_t(size) * 3 + 1);
  return raw + raw / 8 + 65536;
}
}  // namespace

int main(int argc, char** argv) {
  int size = kDefaultSize;
  std::string files[2];
  int fileCount = 0;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    int answered = 0;
    if (options && AnswersStandardOption(argument, "pictor-thumbnailer", kUsage, answered))
      return answered;
    if (options && argument == "--") {
      options = false;
    } else if (options && (argument == "-s" || argument == "--size")) {
      if (++i == argc || !ParseSize(argv[i], size)) UsageError("the size must be 1 to 16384");
    } else if (options && argument.starts_with("--size=")) {
      if (!ParseSize(argument.substr(7), size)) UsageError("the size must be 1 to 16384");
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      UsageError("unknown option " + ShownName(std::string(argument)));
    } else if (fileCount < 2) {
      files[fileCount++] = std::string(argument);
    } else {
      UsageError("one input and one output");
    }
  }
  if (fileCount != 2) UsageError("one input and one output");

  // libpng before the input is opened and the drawing confined: the drawing of an outside file
  // opens no library. A failure is reported when the PNG is made.
  LoadPng();

  std::string error;
  // An output that stands already as a regular file (Tumbler makes it and holds it open) is
  // opened now, changed in nothing, and the drawing confines itself in this process, the open
  // output its only way out. A new name, or anything else, is written by a process that keeps
  // its rights, so that a failed drawing still leaves no file.
  const int output = OpenExistingOutput(files[1]);
  if (output >= 0) {
    ConfineToReading(files[0]);
    std::vector<uint8_t> png;
    const int ended = DrawThumbnail(files[0], files[1], size, png);
    bool written = ended == 0 && WritePngInto(output, png, error);
    if (close(output) != 0 && written) {
      error = std::string("cannot write the PNG: ") + std::strerror(errno);
      written = false;
    }
    if (ended != 0) return ended;
    if (!written) {
      std::fprintf(stderr, "pictor-thumbnailer: %s: %s\n", ShownName(files[1]).c_str(),
                   error.c_str());
      return 1;
    }
    return 0;
  }

  std::vector<uint8_t> png;
  const int ended = RunConfined(
      "pictor-thumbnailer", files[0], LargestPng(size),
      [&](std::vector<uint8_t>& made) { return DrawThumbnail(files[0], files[1], size, made); },
      png);
  if (ended != 0) return ended;
  static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < sizeof kSignature || std::memcmp(png.data(), kSignature, sizeof kSignature)) {
    std::fprintf(stderr, "pictor-thumbnailer: the drawing gave no PNG\n");
    return 1;
  }
  if (!WritePngBytes(files[1], png, error)) {
    std::fprintf(stderr, "pictor-thumbnailer: %s: %s\n", ShownName(files[1]).c_str(),
                 error.c_str());
    return 1;
  }
  return 0;
}
