#include "host/present/console/utf8.h"

namespace {
// The range the byte after a lead byte may take; every later byte is 80h to BFh.
struct Lead {
  int More;  // continuation bytes that follow
  uint8_t Low, High;
};

Lead WellFormedLead(uint8_t byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {1, 0x80, 0xBF};
  if (byte == 0xE0) return {2, 0xA0, 0xBF};  // below A0h would be overlong
  if (byte == 0xED) return {2, 0x80, 0x9F};  // above 9Fh would be a surrogate
  if (byte >= 0xE1 && byte <= 0xEF) return {2, 0x80, 0xBF};
  if (byte == 0xF0) return {3, 0x90, 0xBF};  // below 90h would be overlong
  if (byte == 0xF4) return {3, 0x80, 0x8F};  // above 8Fh would be beyond U+10FFFF
  if (byte >= 0xF1 && byte <= 0xF3) return {3, 0x80, 0xBF};
  return {-1, 0, 0};  // a continuation byte, C0h, C1h or F5h to FFh: never a lead
}

Lead PatternLead(uint8_t byte) {
  if ((byte & 0xE0) == 0xC0) return {1, 0x80, 0xBF};
  if ((byte & 0xF0) == 0xE0) return {2, 0x80, 0xBF};
  if ((byte & 0xF8) == 0xF0) return {3, 0x80, 0xBF};
  return {-1, 0, 0};
}
}  // namespace

bool NextCodePoint(std::string_view bytes, size_t& at, uint32_t& codePoint, Utf8Form form) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const size_t start = at;
  const uint8_t first = byte(at++);
  if (first < 0x80) {
    codePoint = first;
    return true;
  }
  const Lead lead = form == Utf8Form::WellFormed ? WellFormedLead(first) : PatternLead(first);
  if (lead.More < 0) return false;
  uint32_t code = first & (0x3F >> lead.More);
  for (int i = 0; i < lead.More; ++i) {
    const uint8_t low = i == 0 ? lead.Low : 0x80, high = i == 0 ? lead.High : 0xBF;
    if (at >= bytes.size() || byte(at) < low || byte(at) > high) {
      // A well-formed decoder steps past the maximal subpart; by pattern, past the lead alone.
      if (form == Utf8Form::ByPattern) at = start + 1;
      return false;
    }
    code = code << 6 | (byte(at++) & 0x3F);
  }
  codePoint = code;
  return true;
}
