/*
 * Turns one Targa header into a labelled list on standard output. The start-up steps and the usage
 * and version answers come first; after them the header is read into a local record, which the
 * list functions print piece by piece. The file name travels through the shared ViewState to both
 * the open and the list, so the file selection has to precede them.
 */
#include "hdrtool/marlet.h"

#include <cstdint>
#include <string_view>

#include "common/command-line.h"
#include "common/file-selection.h"
#include "common/program-identity.h"
#include "common/view-state.h"
#include "display/display-modes.h"
#include "platform/platform.h"
#include "readers/targa-reader.h"

void ShowMarletBanner() {
  ConsoleText(ConsoleStream::Output, "Marlet targa header display program  Version " PICTOR_VERSION
                                     ".\n"
                                     "Copyright (c) 2026 the Pictor authors.\n"
                                     "\n");
}

static std::string_view ImageTypeName(uint8_t imageType) {
  switch (imageType) {
    case 1:
      return "TgaMap";
    case 2:
      return "TgaRGB";
    case 3:
      return "TgaMono";
    case 9:
      return "TgaRleMap";
    case 10:
      return "TgaRleRGB";
    case 11:
      return "TgaRleMono";
    case 32:
      return "TgaCompMap";
    case 33:
      return "TgaCompMap4";
    default:
      return "unknown";
  }
}

static void Text(std::string_view text) {
  ConsoleText(ConsoleStream::Output, text);
}
static void Number(uint16_t value) {
  // Width 0 asks for no padding, so 7 prints as a single digit.
  ConsoleNumber(ConsoleStream::Output, value, 0);
}

// One labelled line with a number; every label is 25 characters, "=" in column 24.
static void NumberLine(std::string_view label, uint16_t value) {
  Text(label);
  Number(value);
  Text("\n");
}

static void ShowHeaderList(const TgaHeader& header) {
  Text("Targa file header:\n\n");
  Text("  filename             = ");
  // The name goes out byte for byte; Text would pass it through the console's character
  // conversion.
  ConsoleBytes(ConsoleStream::Output, TextOf(ToShortString(ViewState.FileName)));
  Text("\n  image type           = ");
  Text(ImageTypeName(header.ImageType));
  Text("\n");
  NumberLine("  color map type       = ", header.MapType);
  NumberLine("            entry size = ", header.MapEntrySize);
  NumberLine("            index      = ", header.MapFirst);
  NumberLine("            length     = ", header.MapLength);
  Text("  image origin         = (");
  Number(header.OriginX);
  Text(", ");
  Number(header.OriginY);
  // A descriptor of 60h has bit 5 set, so it lists as upper left, and its top two bits give 1 in
  // the last line.
  Text((header.Descriptor & kTopRowFirst) == 0 ? ") lower left\n" : ") upper left\n");
  Text("  image size           = ");
  Number(header.Width);
  Text(" x ");
  Number(header.Height);
  Text("\n");
  NumberLine("  pixel depth          = ", header.PixelDepth);
  NumberLine("  interleave factor    = ", header.Descriptor >> kInterleaveShift);
}

void MarletMain() {
  InitDisplay();
  StartProgramIdentity();
  ResetViewState();
  // The count is tested first, so --version followed by a second argument gets the usage text.
  if (ArgumentCount() != 1 || AsksForUsage()) {
    ShowMarletBanner();
    Text("Usage: marlet <file>\n");
    EndProgram(0);
  }
  if (AsksForVersion()) {
    ShowMarletBanner();
    EndProgram(0);
  }
  SelectImageFile();
  TgaOpen(ViewState.FileName);
  TgaHeader header;
  TgaReadHeader(header);
  // Printed only once the header is read, so a run that ends inside TgaOpen or TgaReadHeader shows
  // no banner.
  ShowMarletBanner();
  ShowHeaderList(header);
  TgaClose();
  EndProgram(0);
}
