#include "host/present/window/title-text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TitleText, KeepsWellFormedTextReplacesIllFormedPartsAndLeavesOutControls) {
  struct Case {
    std::string bytes, title;
  } cases[] = {
      {"scene.tga", "scene.tga"},
      {"", ""},
      {"B\xC3\xA4ume.tga", "B\xC3\xA4ume.tga"},                                    // ä
      {"\xE2\x82\xAC \xF0\x9F\x96\xBC.tga", "\xE2\x82\xAC \xF0\x9F\x96\xBC.tga"},  // €, U+1F5BC
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},                                            // U+FFFD itself
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF, the last
      // Latin-1 bytes: each is a part of its own.
      {"B\xE4um.tga", "B\xEF\xBF\xBDum.tga"},
      {"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      // A sequence cut short is one part; the byte that broke it starts afresh.
      {"\xE2\x82x", "\xEF\xBF\xBDx"},
      {"\xF0\x9F\x96", "\xEF\xBF\xBD"},
      {"\xE2\x82\xC3\xA4", "\xEF\xBF\xBD\xC3\xA4"},
      // A stray continuation byte, overlong forms, surrogates, beyond U+10FFFF, C0h, C1h.
      {"\x80", "\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xF5\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      // Control characters: an escape sequence keeps only its printable rest; tab, line
      // feed, DEL and C1 controls (U+0085, U+009B) go; a C1 control's lone byte is ill-formed.
      {"x\x1B]0;pwned\x07z", "x]0;pwnedz"},
      {"\x1B[2Jx", "[2Jx"},
      {"x\ty\nz\x7Fw", "xyzw"},
      {"x\xC2\x85y\xC2\x9Bz", "xyz"},
      {"\x9Bz", "\xEF\xBF\xBDz"},
      {std::string("x\0y", 3), "xy"},
      {"\xC2\xA0", "\xC2\xA0"},  // no-break space is no control
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TitleText(c.bytes), c.title) << testing::PrintToString(c.bytes);
  }
}

TEST(TitleText, NextCodePointStepsOverOneCharacterOrOneIllFormedPart) {
  const std::string bytes =
      "a\xC3\xA4\xE2\x82"
      "b\xF0\x9F\x96\xBC";
  size_t at = 0;
  uint32_t code = 0;
  EXPECT_TRUE(NextCodePoint(bytes, at, code));
  EXPECT_EQ(code, 0x61u);
  EXPECT_EQ(at, 1u);
  EXPECT_TRUE(NextCodePoint(bytes, at, code));
  EXPECT_EQ(code, 0xE4u);
  EXPECT_EQ(at, 3u);
  EXPECT_FALSE(NextCodePoint(bytes, at, code));
  EXPECT_EQ(at, 5u);
  EXPECT_TRUE(NextCodePoint(bytes, at, code));
  EXPECT_EQ(code, 0x62u);
  EXPECT_TRUE(NextCodePoint(bytes, at, code));
  EXPECT_EQ(code, 0x1F5BCu);
  EXPECT_EQ(at, bytes.size());
}

}  // namespace
