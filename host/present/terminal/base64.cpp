/*
 * Grows the string once to its final size, then fills it through a pointer, three bytes at a time.
 */
#include "host/present/terminal/base64.h"

namespace {
constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}  // namespace

void AppendBase64(const uint8_t* bytes, size_t length, std::string& out) {
  const size_t start = out.size();
  // Rounds up to whole groups: 4 bytes take 8 characters.
  out.resize(start + (length + 2) / 3 * 4);
  char* to = out.data() + start;
  size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    const uint32_t group = uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    *to++ = kDigits[group >> 18];
    *to++ = kDigits[(group >> 12) & 63];
    *to++ = kDigits[(group >> 6) & 63];
    *to++ = kDigits[group & 63];
  }
  // One or two bytes remain: 4Dh alone gives "TQ==", 4Dh 61h gives "TWE=".
  if (i < length) {
    const bool two = i + 1 < length;
    const uint32_t group = uint32_t{bytes[i]} << 16 | (two ? uint32_t{bytes[i + 1]} << 8 : 0);
    *to++ = kDigits[group >> 18];
    *to++ = kDigits[(group >> 12) & 63];
    *to++ = two ? kDigits[(group >> 6) & 63] : '=';
    *to++ = '=';
  }
}
