/*
 * Prints the results that the view loop left in ViewState as console text with a framed table.
 * ReportStatistics writes the facts about the file first, and builds the table from FrameLine and
 * ValueLine only when there is a count to show. It must run after the view loop, which clears the
 * count of an unfinished scan.
 */
#include "viewer/statistics-report.h"

#include <cstdint>

#include "common/program-identity.h"
#include "common/short-string.h"
#include "common/view-state.h"
#include "platform/platform.h"
#include "viewer/banner.h"

namespace {

void Text(const char* cp437) {
  ConsoleText(ConsoleStream::Output, cp437);
}
void Number(int64_t value, int width) {
  ConsoleNumber(ConsoleStream::Output, value, width);
}

// A frame line of code page 437 box drawing, drawn here with < + > for the corners and
// junctions given and - for the horizontal line: the colour column 7 wide, each value column 9.
void FrameLine(char left, char junction, char right) {
  // An array, not a pointer to the literal, because the loop changes it. The codes put in match
  // none of the later tests, so no character is replaced twice.
  char line[] = "   <-------+---------+--------->\n";
  for (char& c : line) {
    if (c == '<') c = left;
    if (c == '+') c = junction;
    if (c == '>') c = right;
    if (c == '-') c = '\xC4';
  }
  Text(line);
}

// The vertical line is B3h; each value stands right-aligned in 7 characters.
void ValueLine(const char* label, uint8_t least, uint8_t most) {
  Text("   \xB3 ");
  Text(label);
  Text(" \xB3 ");
  // Number takes an int64_t, so the uint8_t is printed as a number and not as a character.
  Number(least, 7);
  Text(" \xB3 ");
  Number(most, 7);
  Text(" \xB3\n");
}

}  // namespace

void ReportStatistics() {
  ShowBanner();
  Text("Image statistics:\n\n");
  Text("   Input file: ");
  ConsoleBytes(ConsoleStream::Output, TextOf(ToShortString(ViewState.FileName)));
  Text("\n   Image size: ");
  Number(ViewState.ShownWidth, 0);
  Text("x");
  Number(ViewState.ShownHeight, 0);
  if (ViewState.ImageWidth != ViewState.ShownWidth ||
      ViewState.ImageHeight != ViewState.ShownHeight) {
    Text(" (clipped)");
  }
  Text("\n   Pixel size: ");
  Number(ViewState.PixelDepth, 0);
  Text("\n\n");
  // FatalError ends the program, so no table follows. A count of 0 with TreeFull set is a finished
  // scan whose record could not take one colour, and is printed as ">0".
  if (ViewState.ColourCount == 0 && !ViewState.TreeFull) {
    FatalError(ToShortString("program stopped before statistics were completed"), ShortString());
  }
  Text("   Number of colors: ");
  if (ViewState.TreeFull) Text(">");
  Number(ViewState.ColourCount, 0);
  Text("\n\n");
  FrameLine('\xDA', '\xC2', '\xBF');
  Text("   \xB3 color \xB3 minimum \xB3 maximum \xB3\n");
  FrameLine('\xC3', '\xC5', '\xB4');
  ValueLine("red  ", ViewState.RedMin, ViewState.RedMax);
  FrameLine('\xC3', '\xC5', '\xB4');
  ValueLine("green", ViewState.GreenMin, ViewState.GreenMax);
  FrameLine('\xC3', '\xC5', '\xB4');
  ValueLine("blue ", ViewState.BlueMin, ViewState.BlueMax);
  FrameLine('\xC3', '\xC5', '\xB4');
  ValueLine("grey ", ViewState.GreyMin, ViewState.GreyMax);
  FrameLine('\xC0', '\xC1', '\xD9');
  Text("         color statistics\n");
}
