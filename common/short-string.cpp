/*
 * Builds each result in a fresh or by-value copy, so the callers' texts stay unchanged. Length
 * alone marks the end: no terminator is added, so the characters are read through TextOf.
 */
#include "common/short-string.h"

#include <algorithm>
#include <cstring>

ShortString ToShortString(std::string_view text) {
  ShortString result;
  // Clamped before narrowing: a size of 256 cast straight to a byte would become 0.
  result.Length = static_cast<uint8_t>(std::min<size_t>(text.size(), 255));
  std::memcpy(result.Chars, text.data(), result.Length);
  return result;
}

// The digits are built in a working text of 20 characters, so the padding stops there too.
ShortString NumToText(int16_t value, int16_t width, char fill) {
  constexpr int kWorking = 20;
  char working[kWorking];
  int start = kWorking;
  // Widened first, since -32768 has no positive int16_t counterpart.
  int32_t magnitude = value < 0 ? -int32_t{value} : value;
  // Runs at least once, so 0 gives one digit.
  do {
    working[--start] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  // The sign goes in before the padding: -5 at width 4 with fill '0' gives "00-5".
  if (value < 0) working[--start] = '-';
  while (kWorking - start < width && start > 0) working[--start] = fill;
  return ToShortString(std::string_view(working + start, kWorking - start));
}

ShortString SubstituteArg(ShortString pattern, ShortString replacement, ShortString text) {
  const std::string_view whole = TextOf(text);
  // An empty pattern matches at 0, which puts the replacement in front.
  const size_t at = whole.find(TextOf(pattern));
  if (at == std::string_view::npos) return text;
  ShortString result;
  auto append = [&result](std::string_view part) {
    // A part gets only the room left; once 255 characters are held, later parts add nothing.
    const size_t room = 255 - result.Length;
    const size_t taken = std::min(room, part.size());
    std::memcpy(result.Chars + result.Length, part.data(), taken);
    result.Length = static_cast<uint8_t>(result.Length + taken);
  };
  append(whole.substr(0, at));
  append(TextOf(replacement));
  append(whole.substr(at + pattern.Length));
  return result;
}

ShortString LowerCase(ShortString text) {
  for (int i = 0; i < text.Length; ++i) {
    if (text.Chars[i] >= 'A' && text.Chars[i] <= 'Z') text.Chars[i] += 'a' - 'A';
  }
  return text;
}

ShortString UpperCase(ShortString text) {
  for (int i = 0; i < text.Length; ++i) {
    if (text.Chars[i] >= 'a' && text.Chars[i] <= 'z') text.Chars[i] -= 'a' - 'A';
  }
  return text;
}

ShortString RepeatChar(char ch, uint8_t count) {
  ShortString result;
  result.Length = count;
  std::memset(result.Chars, ch, count);
  return result;
}
