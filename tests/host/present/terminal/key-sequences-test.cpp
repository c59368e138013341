#include "host/present/terminal/key-sequences.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/pc-scan-codes.h"

namespace {

using Codes = std::basic_string<uint8_t>;

Codes Decode(const std::string& bytes, bool flush, size_t* used = nullptr) {
  Codes codes;
  const size_t n =
      DecodeKeyBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), flush, codes);
  if (used != nullptr) *used = n;
  return codes;
}

// The sequences that terminals send for each key: the cursor keys in normal and application
// mode, the editing keys in their VT220 and xterm forms, F1 to F4 in their VT100 form and as
// xterm's CSI letters (which it sends with a modifier), and the VT220 numbers.
struct KeySequence {
  const char* bytes;
  const char* key;
};
constexpr KeySequence kSequences[] = {
    {"\x1b[A", "Up"},      {"\x1bOA", "Up"},      {"\x1b[B", "Down"},    {"\x1bOB", "Down"},
    {"\x1b[C", "Right"},   {"\x1bOC", "Right"},   {"\x1b[D", "Left"},    {"\x1bOD", "Left"},
    {"\x1b[H", "Home"},    {"\x1bOH", "Home"},    {"\x1b[1~", "Home"},   {"\x1b[7~", "Home"},
    {"\x1b[F", "End"},     {"\x1bOF", "End"},     {"\x1b[4~", "End"},    {"\x1b[8~", "End"},
    {"\x1b[2~", "Insert"}, {"\x1b[3~", "Delete"}, {"\x1b[5~", "PageUp"}, {"\x1b[6~", "PageDown"},
    {"\x1bOP", "F1"},      {"\x1bOQ", "F2"},      {"\x1bOR", "F3"},      {"\x1bOS", "F4"},
    {"\x1b[P", "F1"},      {"\x1b[Q", "F2"},      {"\x1b[R", "F3"},      {"\x1b[S", "F4"},
    {"\x1b[11~", "F1"},    {"\x1b[12~", "F2"},    {"\x1b[13~", "F3"},    {"\x1b[14~", "F4"},
    {"\x1b[15~", "F5"},    {"\x1b[17~", "F6"},    {"\x1b[18~", "F7"},    {"\x1b[19~", "F8"},
    {"\x1b[20~", "F9"},    {"\x1b[21~", "F10"},   {"\x1b[23~", "F11"},   {"\x1b[24~", "F12"},
};

// Every row of the terminal's table against the PC's codes, and no key beyond them: each final
// letter and each number up to 99 either is one of the sequences above or gives nothing.
TEST(KeySequences, EveryKeyGivesItsPcScanCode) {
  for (const KeySequence& row : kSequences) {
    EXPECT_EQ(Decode(row.bytes, true), Codes({0, PcScanCodeOf(row.key)}))
        << row.key << " from " << row.bytes + 1;
  }
  const auto known = [](const std::string& bytes) {
    for (const KeySequence& row : kSequences) {
      if (bytes == row.bytes) return true;
    }
    return false;
  };
  for (const char introducer : {'[', 'O'}) {
    for (char final = 0x40; final <= 0x7E; ++final) {
      if (final == '~') continue;
      const std::string bytes = std::string("\x1b") + introducer + final;
      if (!known(bytes)) {
        EXPECT_EQ(Decode(bytes, true), Codes()) << bytes.substr(1);
      }
    }
  }
  for (int number = 0; number <= 99; ++number) {
    const std::string bytes = "\x1b[" + std::to_string(number) + "~";
    if (!known(bytes)) {
      EXPECT_EQ(Decode(bytes, true), Codes()) << bytes.substr(1);
    }
  }
}

TEST(KeySequences, BecomeZeroAndThePcScanCode) {
  struct Case {
    const char* bytes;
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
      // A number too long for any key (found by fuzzing: it overflowed) is unknown too.
      {"\x1b[99999999999999999999~x", {'x'}},
      {"\x1b[00000000000000000015~", {0, 0x3F}},
      {"\x1bq", {'q'}},  // the Alt form of a key gives the key alone
      // Answers that come late are no keys: kitty's to its graphics query would hide green.
      {"\x1b_Gi=31;OK\x1b\\r", {'r'}},
      {"\x1bP1$r0m\x1b\\\x1b]11;rgb:0/0/0\ac", {'c'}},
      {"\x1b[6;20;9t\x1b[?62;4cq", {'q'}},
  };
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
  EXPECT_EQ(Decode("g\x1b_Gi=31;O", false, &used), Codes({'g'}));
  EXPECT_EQ(used, 1u);  // so does a string
  EXPECT_EQ(Decode("\x1b_Gi=31;O", true), Codes());
}

}  // namespace
