/*
 * Feeds terminal key bytes to DecodeKeyBytes and compares the codes that come out: plain keys as
 * themselves, special keys as 0 and a scan code. The tests go through Decode, whose flush argument
 * decides whether an unfinished sequence is left for later or settled now.
 */
#include "host/present/key-sequences.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Codes = std::basic_string<uint8_t>;

Codes Decode(const std::string& bytes, bool flush, size_t* used = nullptr) {
  Codes codes;
  const size_t n =
      DecodeKeyBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), flush, codes);
  // The count of bytes consumed can be less than the size; the caller keeps the rest and offers it
  // again with what arrives next.
  if (used != nullptr) *used = n;
  return codes;
}

TEST(KeySequences, BecomeZeroAndThePcScanCode) {
  struct Case {
    const char* bytes;
    // Written as lists, not as C strings, because the leading 0 is a code of its own and must
    // count.
    Codes codes;
  } cases[] = {
      {"r", {'r'}},
      {"\x1b[A", {0, 0x48}},
      {"\x1b[B", {0, 0x50}},
      {"\x1b[C", {0, 0x4D}},
      {"\x1b[D", {0, 0x4B}},
      {"\x1bOH", {0, 0x47}},
      {"\x1b[F", {0, 0x4F}},
      {"\x1b[2~", {0, 0x52}},
      {"\x1b[3~", {0, 0x53}},
      {"\x1b[5~", {0, 0x49}},
      {"\x1b[6~", {0, 0x51}},
      {"\x1bOP", {0, 0x3B}},
      {"\x1b[15~", {0, 0x3F}},
      {"\x1b[21~", {0, 0x44}},
      {"\x1b[24~", {0, 0x86}},
      {"\x1b[1;5A", {0, 0x48}},
      {"q\x1b[Ag", {'q', 0, 0x48, 'g'}},
      {"\x1b[99~x", {'x'}},  // an unknown sequence is dropped whole
      {"\x1bq", {'q'}},      // the Alt form of a key gives the key alone
  };
  // The + 1 leaves the first byte, mostly ESC, out of the failure message, so that printing it
  // does not send the terminal a sequence.
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes, true), c.codes) << c.bytes + 1;
}

TEST(KeySequences, ALoneEscIsEscOnlyWhenNothingFollows) {
  size_t used = 0;
  EXPECT_EQ(Decode("\x1b", false, &used), Codes());
  EXPECT_EQ(used, 0u);
  EXPECT_EQ(Decode("\x1b", true), Codes({0x1B}));
  EXPECT_EQ(Decode("a\x1b[1", false, &used), Codes({'a'}));
  EXPECT_EQ(used, 1u);                         // the unfinished sequence waits for its end
  EXPECT_EQ(Decode("\x1b[1", true), Codes());  // and is never a stray Esc
}

}  // namespace
