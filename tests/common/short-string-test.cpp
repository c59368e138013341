/*
 * Checks the length-limited strings and the text helpers built on them. A ShortString holds at
 * most 255 characters, and longer input or results are cut at the end. The helpers T and S convert
 * from and to std::string, so the tables can be written and compared as ordinary text.
 */
#include "common/short-string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string S(const ShortString& text) {
  return std::string(TextOf(text));
}
ShortString T(const std::string& text) {
  return ToShortString(text);
}

// Fill goes in front of the minus sign, so -42 at width 5 with '0' gives 00-42; a width of zero or
// below adds none.
TEST(NumToText, PadsTheWholeTextInFrontUpToTheWidth) {
  struct Case {
    int16_t value, width;
    char fill;
    const char* text;
  } cases[] = {
      {0, 1, ' ', "0"},
      {-5, 1, ' ', "-5"},
      {255, 1, ' ', "255"},
      {7, 3, ' ', "  7"},
      {7, 0, ' ', "7"},
      {7, -3, ' ', "7"},
      {-42, 5, '0', "00-42"},
      {-32768, 1, ' ', "-32768"},
      {32767, 1, ' ', "32767"},
      {1, 25, '*', "*******************1"},  // the working text stops at 20 characters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S(NumToText(c.value, c.width, c.fill)), c.text) << c.value << " width " << c.width;
  }
}

// An empty pattern matches at the very start, which puts the replacement in front.
TEST(SubstituteArg, ReplacesTheFirstOccurrenceOnly) {
  struct Case {
    const char *pattern, *replacement, *text, *result;
  } cases[] = {
      {"%1", "x", "a%1b%1", "axb%1"},     {"%1", "anything", "no placeholder", "no placeholder"},
      {"%1", "%1%1", "<%1>", "<%1%1>"},  // the replacement is not searched again
      {"", "front", "text", "fronttext"}, {"%1", "", "cut%1here", "cuthere"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S(SubstituteArg(T(c.pattern), T(c.replacement), T(c.text))), c.result);
  }
}

// 2 + 200 + 100 characters make 302, so only 53 of the z's fit.
TEST(SubstituteArg, CutsAResultLongerThan255Characters) {
  const ShortString result =
      SubstituteArg(T("%1"), T(std::string(200, 'r')), T("ab%1" + std::string(100, 'z')));
  EXPECT_EQ(result.Length, 255);
  EXPECT_EQ(S(result), "ab" + std::string(200, 'r') + std::string(53, 'z'));
}

TEST(ShortString, KeepsTheFirst255Characters) {
  EXPECT_EQ(S(T(std::string(300, 'q'))), std::string(255, 'q'));
  EXPECT_EQ(T("").Length, 0);
}

// The signs just outside A-Z and a-z are included to catch a range check that is off by one.
TEST(CaseConversion, TouchesOnlyTheAsciiLetters) {
  EXPECT_EQ(S(LowerCase(T("FILE.TGA"))), "file.tga");
  EXPECT_EQ(S(LowerCase(T("A1.\x8E"
                          "Z@["))),
            "a1.\x8E"
            "z@[");
  EXPECT_EQ(S(UpperCase(T("scene.PxL 9\x84z`{"))), "SCENE.PXL 9\x84Z`{");
}

TEST(RepeatChar, GivesCountCopies) {
  EXPECT_EQ(S(RepeatChar('x', 0)), "");
  EXPECT_EQ(S(RepeatChar('-', 3)), "---");
  EXPECT_EQ(S(RepeatChar('w', 255)), std::string(255, 'w'));
}

}  // namespace
