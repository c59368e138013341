#include "host/present/text-screen/text-screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/double/test-double.h"
#include "tests/support/picture-files.h"
#include "viewer/pictor.h"

namespace {

struct Case {
  const char* what;
  std::string written;
  std::vector<std::string> rows;  // from the top; every other row blank
  int column, row;                // the cursor after
};

void Check(const Case& c) {
  TextScreen screen;
  TextScreenWrite(screen, c.written);
  for (int row = 0; row < kTextRows; ++row) {
    const std::string want = row < int(c.rows.size()) ? c.rows[row] : "";
    EXPECT_EQ(TextScreenLine(screen, row), want) << c.what << ", row " << row;
  }
  EXPECT_EQ(screen.CursorColumn, c.column) << c.what;
  EXPECT_EQ(screen.CursorRow, c.row) << c.what;
}

TEST(TextScreen, TheConsolesBytesAsTheTeletypeShowsThem) {
  const std::string eighty(80, 'x');
  const Case cases[] = {
      {"nothing", "", {}, 0, 0},
      {"a line end starts the next line", "ab\ncd", {"ab", "cd"}, 2, 1},
      {"a carriage return starts the line again", "abc\rX", {"Xbc"}, 1, 0},
      {"DOS's line end", "ab\r\ncd", {"ab", "cd"}, 2, 1},
      {"a backspace goes back one cell and erases nothing", "abc\b\bX", {"aXc"}, 2, 0},
      {"a backspace at the start of a line stays", "\b\bX", {"X"}, 1, 0},
      {"the bell shows nothing", "a\a\ab", {"ab"}, 2, 0},
      {"a tab goes to the next multiple of 8", "a\tb\t\tc", {"a       b               c"}, 25, 0},
      {"code page 437's own characters", "\xDA\xC4\xBF\x01", {"\xDA\xC4\xBF\x01"}, 4, 0},
      {"wrapped after column 80", eighty + "yz", {eighty, "yz"}, 2, 1},
      {"80 characters and a line end leave an empty line", eighty + "\nz", {eighty, "", "z"}, 1, 2},
      {"the wrap of a tab", std::string(78, '-') + "\tq", {std::string(78, '-'), "q"}, 1, 1},
  };
  for (const Case& c : cases) Check(c);
}

TEST(TextScreen, ScrollsUpAtTheBottom) {
  std::string written;
  for (int i = 0; i < 30; ++i) written += "line " + std::to_string(i) + "\n";
  std::vector<std::string> rows;
  for (int i = 6; i < 30; ++i) rows.push_back("line " + std::to_string(i));
  Check({"30 lines", written, rows, 0, 24});
  // The last cell of the last row wraps and scrolls at once.
  std::string full;
  for (int i = 0; i < 25; ++i) full += std::string(80, char('a' + i));
  rows.clear();
  for (int i = 1; i < 25; ++i) rows.push_back(std::string(80, char('a' + i)));
  Check({"25 full lines", full, rows, 0, 24});
}

TEST(TextScreen, ClearBlanksItAndHomesTheCursor) {
  TextScreen screen;
  TextScreenWrite(screen, "report\nlines");
  TextScreenClear(screen);
  for (int row = 0; row < kTextRows; ++row) EXPECT_EQ(TextScreenLine(screen, row), "");
  EXPECT_EQ(screen.CursorColumn, 0);
  EXPECT_EQ(screen.CursorRow, 0);
}

TEST(TextScreen, NamesShowAsTheirCodePage437Characters) {
  struct NameCase {
    std::string name, shown;
  } cases[] = {
      {"scene.tga", "scene.tga"},
      {"b\xC3\xA4r.tga", "b\x84r.tga"},   // ä
      {"\xE2\x94\x80.raw", "\xC4.raw"},   // ─
      {"\xE2\x82\xAC.pic", "?.pic"},      // € is not in code page 437
      {"a\x1B[2Jb\x07\x7F", "a?[2Jb??"},  // control characters
      {"\xFF\xC3", "??"},                 // bytes that start no character
      {"\xF0\x9F\x98\x80", "?"},          // one character outside the plane
  };
  for (const NameCase& c : cases) EXPECT_EQ(TextScreenNameBytes(c.name), c.shown) << c.name;
}

// The viewer's whole report, as its console wrote it after the return to text mode (the
// double shows it in UTF-8, whose characters go back to code page 437 here), stands on the
// screen line for line, the frame's characters in their cells.
TEST(TextScreen, TheViewersReportStandsAsWritten) {
  ResetTestDouble();
  const auto previous = std::filesystem::current_path();
  pictures::WriteTarga24("screen.tga", pictures::Gradient(40, 30));
  std::filesystem::current_path(pictures::PictureFolder());
  TestDouble.Arguments = {"screen.tga"};
  const int exit = RunProgram(PictorMain);
  std::filesystem::current_path(previous);
  ASSERT_EQ(exit, 0) << TestDouble.Error;
  // Line by line, since a name's form makes every control character a ?.
  std::string written;
  std::vector<std::string> lines;
  std::istringstream report(TestDouble.Screen);
  for (std::string line; std::getline(report, line);) {
    written += TextScreenNameBytes(line) + "\n";
    lines.push_back(TextScreenNameBytes(line.substr(0, line.find_last_not_of(' ') + 1)));
  }
  TextScreen screen;
  TextScreenWrite(screen, written);
  ASSERT_EQ(lines.size(), 23u);
  for (int row = 0; row < 23; ++row) EXPECT_EQ(TextScreenLine(screen, row), lines[row]) << row;
  EXPECT_EQ(lines[12], "   \xB3 color \xB3 minimum \xB3 maximum \xB3");  // the table's frame
  EXPECT_EQ(screen.CursorRow, 23);
  EXPECT_EQ(screen.CursorColumn, 0);
}

}  // namespace
