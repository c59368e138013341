/*
 * Checks how text in code page 437 and file names become bytes for a console. One frame string
 * goes through AppendCp437AsUtf8 and then through ConsoleTextForm for each of three character
 * sets; names of character sets are mapped to those sets, and ConsoleNameForm gets names that hold
 * control characters. The tests share only the constant kFrame.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/present/console/console-text.h"
#include "host/present/console/cp437.h"

namespace {

// The report's frame and a few letters, as the programs write them.
constexpr const char* kFrame =
    "\xDA\xC4\xC2\xBF\xB3\xC3\xC5\xB4\xC0\xC1\xD9\xC9\xCD\xBB ok \x8E\xE1\xFE\xFF\n";

TEST(Cp437, TheBoxFrameAndLettersBecomeTheirUnicodeCharacters) {
  std::string out;
  AppendCp437AsUtf8(out, kFrame);
  EXPECT_EQ(out, "┌─┬┐│├┼┤└┴┘╔═╗ ok Äß■\u00A0\n");
}

TEST(ConsoleText, EachCharacterSetGetsTheFormItHas) {
  EXPECT_EQ(ConsoleTextForm(kFrame, ConsoleCharset::Utf8), "┌─┬┐│├┼┤└┴┘╔═╗ ok Äß■\u00A0\n");
  // ISO 8859-1 has the letters; the frame becomes its look-alikes.
  EXPECT_EQ(ConsoleTextForm(kFrame, ConsoleCharset::Latin1), "+-++|+++++++=+ ok \xC4\xDF#\xA0\n");
  // The result can be longer than the input: E1h becomes the two letters ss, while 8Eh loses its
  // dots and gives A. FFh, the no-break space, becomes a plain space.
  EXPECT_EQ(ConsoleTextForm(kFrame, ConsoleCharset::Ascii), "+-++|+++++++=+ ok Ass# \n");
  EXPECT_EQ(ConsoleTextForm("\xB0\xF1\xF2\xAB", ConsoleCharset::Ascii), "#+->=1/2");

  EXPECT_EQ(ConsoleCharsetNamed("UTF-8"), ConsoleCharset::Utf8);
  EXPECT_EQ(ConsoleCharsetNamed("ISO-8859-1"), ConsoleCharset::Latin1);
  EXPECT_EQ(ConsoleCharsetNamed("ANSI_X3.4-1968"), ConsoleCharset::Ascii);
  // A set that is none of the first two falls back to ASCII, even a near relative of Latin-1,
  // because the two give some bytes different characters.
  EXPECT_EQ(ConsoleCharsetNamed("ISO-8859-15"), ConsoleCharset::Ascii);
}

TEST(ConsoleText, ANameCannotDriveTheTerminal) {
  // ESC ]2; would set the window's title and ESC [2J would clear the screen. On a terminal each of
  // the five control bytes (ESC, BEL, ESC, DEL, TAB) becomes one question mark, and the printable
  // rest of each sequence stays as harmless text.
  const std::string hostile = "x\x1b]2;PWNED\a\x1b[2J\x7f\t.tga";
  struct Case {
    const char* what;
    std::string name;
    bool terminal;
    ConsoleCharset charset;
    std::string shown;
  } cases[] = {
      {"to a file, as typed", hostile, false, ConsoleCharset::Utf8, hostile},
      {"on a terminal", hostile, true, ConsoleCharset::Utf8, "x?]2;PWNED??[2J??.tga"},
      // C1 controls: CSI as the byte 9Bh outside UTF-8, as C2h 9Bh in it.
      {"C1 in Latin-1",
       "a\x9b"
       "2Jb\xe9",
       true, ConsoleCharset::Latin1, "a?2Jb\xe9"},
      {"C1 in UTF-8",
       "a\xc2\x9b"
       "2J\xc3\xa9",
       true, ConsoleCharset::Utf8, "a?2J\xc3\xa9"},
      {"9Bh alone in UTF-8", "a\x9b", true, ConsoleCharset::Utf8, "a\x9b"},
      {"C2h at the end", "a\xc2", true, ConsoleCharset::Utf8, "a\xc2"},
      {"a plain name", "scene.tga", true, ConsoleCharset::Ascii, "scene.tga"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConsoleNameForm(c.name, c.terminal, c.charset), c.shown) << c.what;
  }
}

}  // namespace
