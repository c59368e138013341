// ShortString and the text utilities that both programs share.
//
// A ShortString holds 0 to 255 single-byte characters (code page 437 on the screen) with its
// length in front. Every operation here is pure and cuts a result that would be longer than 255
// characters to its first 255.
//
//   ToShortString(text)                     the first 255 characters of any text
//   TextOf(s)                               a view of the characters
//   NumToText(value, width, fill)           decimal text, padded in front with fill to width
//   SubstituteArg(pattern, replacement, text)
//                                           the first occurrence of pattern replaced
//   LowerCase(text), UpperCase(text)        A-Z to a-z, a-z to A-Z; other bytes unchanged
//   RepeatChar(ch, count)                   count copies of ch
#pragma once

#include <cstdint>
#include <string_view>

struct ShortString {
  uint8_t Length = 0;
  char Chars[255] = {};
};

ShortString ToShortString(std::string_view text);
inline std::string_view TextOf(const ShortString& text) {
  return {text.Chars, text.Length};
}

ShortString NumToText(int16_t value, int16_t width, char fill);
ShortString SubstituteArg(ShortString pattern, ShortString replacement, ShortString text);
ShortString LowerCase(ShortString text);
ShortString UpperCase(ShortString text);
ShortString RepeatChar(char ch, uint8_t count);
