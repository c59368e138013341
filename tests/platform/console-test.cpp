/*
 * Checks that code page 437 bytes are appended as UTF-8, with ASCII and the line feed unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/present/cp437.h"

namespace {

TEST(Cp437, TheBoxFrameAndLettersBecomeTheirUnicodeCharacters) {
  std::string out;
  AppendCp437AsUtf8(out, "\xDA\xC4\xC2\xBF\xB3\xC3\xC5\xB4\xC0\xC1\xD9 ok \x8E\xE1\xFE\xFF\n");
  EXPECT_EQ(out, "┌─┬┐│├┼┤└┴┘ ok Äß■\u00A0\n");
}

}  // namespace
