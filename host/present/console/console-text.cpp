/*
 * Turns text into bytes the console's character set can show. A locale's codeset name first picks
 * the set; the programs' own texts are then converted from code page 437, while user-supplied
 * names keep their bytes apart from control characters.
 */
#include "host/present/console/console-text.h"

#include <cstdint>

#include "host/present/console/cp437.h"

namespace {
// Plain ASCII look-alikes of the code page 437 characters 80h to FFh.
constexpr const char* kLookAlikes[128] = {
    "C", "u",  "e",  "a",  "a", "a", "a", "c", "e", "e", "e", "i",   "i",   "i", "A",  "A",
    "E", "ae", "AE", "o",  "o", "o", "u", "u", "y", "O", "U", "c",   "L",   "Y", "Pt", "f",
    "a", "i",  "o",  "u",  "n", "N", "a", "o", "?", "-", "-", "1/2", "1/4", "!", "<<", ">>",
    "#", "#",  "#",  "|",  "+", "+", "+", "+", "+", "+", "|", "+",   "+",   "+", "+",  "+",
    "+", "+",  "+",  "+",  "-", "+", "+", "+", "+", "+", "+", "+",   "+",   "=", "+",  "+",
    "+", "+",  "+",  "+",  "+", "+", "+", "+", "+", "+", "+", "#",   "#",   "#", "#",  "#",
    "a", "ss", "G",  "p",  "S", "s", "u", "t", "F", "O", "O", "d",   "oo",  "f", "e",  "n",
    "=", "+-", ">=", "<=", "|", "|", "/", "~", "o", ".", ".", "v",   "n",   "2", "#",  " ",
};
}  // namespace

ConsoleCharset ConsoleCharsetNamed(std::string_view codeset) {
  // The match is exact, case included: "utf-8" falls through to Ascii, which still gives readable
  // text.
  if (codeset == "UTF-8" || codeset == "utf8" || codeset == "UTF8") return ConsoleCharset::Utf8;
  if (codeset == "ISO-8859-1" || codeset == "ISO8859-1") return ConsoleCharset::Latin1;
  return ConsoleCharset::Ascii;
}

std::string ConsoleTextForm(std::string_view cp437, ConsoleCharset charset) {
  std::string out;
  out.reserve(cp437.size());
  if (charset == ConsoleCharset::Utf8) {
    AppendCp437AsUtf8(out, cp437);
    return out;
  }
  for (const char c : cp437) {
    const uint8_t byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      out.push_back(c);
      continue;
    }
    const uint32_t code = Cp437CodePoint(byte);
    // Byte 81h (U+00FC) goes out as FCh, but 9Fh (U+0192) is past FFh and becomes "f".
    if (charset == ConsoleCharset::Latin1 && code >= 0xA0 && code <= 0xFF) {
      out.push_back(static_cast<char>(code));
    } else {
      out += kLookAlikes[byte - 0x80];
    }
  }
  return out;
}

std::string ConsoleNameForm(std::string_view bytes, bool terminal, ConsoleCharset charset) {
  if (!terminal) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t byte = static_cast<uint8_t>(bytes[i]);
    if (byte < 0x20 || byte == 0x7F) {
      // One byte is one ? here, so tabs and line ends in a name are replaced too.
      out.push_back('?');
    } else if (charset == ConsoleCharset::Utf8 && byte == 0xC2 && i + 1 < bytes.size() &&
               static_cast<uint8_t>(bytes[i + 1]) >= 0x80 &&
               static_cast<uint8_t>(bytes[i + 1]) <= 0x9F) {
      // Both bytes of the pair are used up, so C2h 9Bh gives a single ?. A C2h at the end of the
      // text, or before any other byte, is copied as it is.
      out.push_back('?');
      ++i;
    } else if (charset != ConsoleCharset::Utf8 && byte >= 0x80 && byte <= 0x9F) {
      // UTF-8 must not come here: there these bytes also continue printable characters, as 9Fh
      // does in C3h 9Fh (U+00DF).
      out.push_back('?');
    } else {
      out.push_back(static_cast<char>(byte));
    }
  }
  return out;
}
