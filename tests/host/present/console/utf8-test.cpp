/*
 * Runs NextCodePoint once from offset 0 on short byte strings and checks three things: whether a
 * code point was taken, which one, and how far the offset moved. Most malformed inputs appear once
 * for each Utf8Form, so that a change to one form cannot silently change the other.
 */
#include "host/present/console/utf8.h"

#include <gtest/gtest.h>

#include <string>

// The two forms on the same bytes: where they part is what each caller chose.
TEST(Utf8, EachFormTakesAndStepsAsItSays) {
  struct Case {
    const char* what;
    std::string bytes;
    Utf8Form form;
    bool taken;
    uint32_t codePoint;  // when taken
    // Bytes that at moves over. It is at least 1 even when nothing is taken, so a caller's loop
    // gets past bad input.
    size_t step;
  } cases[] = {
      {"ASCII", "A", Utf8Form::WellFormed, true, 'A', 1},
      {"three bytes", "\xE2\x94\x80", Utf8Form::WellFormed, true, 0x2500, 3},
      {"four bytes", "\xF0\x9F\x98\x80", Utf8Form::ByPattern, true, 0x1F600, 4},
      {"overlong A, well-formed", "\xC1\x81", Utf8Form::WellFormed, false, 0, 1},
      {"overlong A, by pattern", "\xC1\x81", Utf8Form::ByPattern, true, 'A', 2},
      {"a surrogate, well-formed", "\xED\xA0\x80", Utf8Form::WellFormed, false, 0, 1},
      {"a surrogate, by pattern", "\xED\xA0\x80", Utf8Form::ByPattern, true, 0xD800, 3},
      {"beyond U+10FFFF, well-formed", "\xF4\x90\x80\x80", Utf8Form::WellFormed, false, 0, 1},
      {"beyond U+10FFFF, by pattern", "\xF4\x90\x80\x80", Utf8Form::ByPattern, true, 0x110000, 4},
      {"cut short, well-formed: the maximal subpart", "\xE2\x94", Utf8Form::WellFormed, false, 0,
       2},
      {"cut short, by pattern: the lead alone", "\xE2\x94", Utf8Form::ByPattern, false, 0, 1},
      {"a continuation byte", "\x80\x80", Utf8Form::ByPattern, false, 0, 1},
      {"no lead", "\xF8\x88\x80\x80\x80", Utf8Form::ByPattern, false, 0, 1},
  };
  for (const Case& c : cases) {
    size_t at = 0;
    uint32_t codePoint = 0;
    EXPECT_EQ(NextCodePoint(c.bytes, at, codePoint, c.form), c.taken) << c.what;
    // A refused sequence promises no code point, so only the result and the step are compared
    // then. By pattern, C1h 81h gives (1 << 6) | 1 = 41h, the letter A.
    if (c.taken) {
      EXPECT_EQ(codePoint, c.codePoint) << c.what;
    }
    EXPECT_EQ(at, c.step) << c.what;
  }
}
