#include "host/present/window/title-text.h"

namespace {
// The range the byte after a lead byte may take; every later byte is 80h to BFh.
struct Lead {
  int More;  // continuation bytes that follow
  uint8_t Low, High;
};

Lead LeadOf(uint8_t byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {1, 0x80, 0xBF};
  if (byte == 0xE0) return {2, 0xA0, 0xBF};  // below A0h would be overlong
  if (byte == 0xED) return {2, 0x80, 0x9F};  // above 9Fh would be a surrogate
  if (byte >= 0xE1 && byte <= 0xEF) return {2, 0x80, 0xBF};
  if (byte == 0xF0) return {3, 0x90, 0xBF};  // below 90h would be overlong
  if (byte == 0xF4) return {3, 0x80, 0x8F};  // above 8Fh would be beyond U+10FFFF
  if (byte >= 0xF1 && byte <= 0xF3) return {3, 0x80, 0xBF};
  return {-1, 0, 0};  // a continuation byte, C0h, C1h or F5h to FFh: never a lead
}

// The lead byte carries the top bits and each following byte six more: U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

constexpr uint32_t kReplacement = 0xFFFD;
}  // namespace

bool NextCodePoint(std::string_view bytes, size_t& at, uint32_t& codePoint) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const uint8_t first = byte(at++);
  if (first < 0x80) {
    codePoint = first;
    return true;
  }
  const Lead lead = LeadOf(first);
  if (lead.More < 0) return false;
  uint32_t code = first & (0x3F >> lead.More);
  for (int i = 0; i < lead.More; ++i) {
    const uint8_t low = i == 0 ? lead.Low : 0x80, high = i == 0 ? lead.High : 0xBF;
    if (at >= bytes.size() || byte(at) < low || byte(at) > high) return false;
    code = code << 6 | (byte(at++) & 0x3F);
  }
  codePoint = code;
  return true;
}

std::string TitleText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // The loop has no step of its own; it relies on NextCodePoint to move at forward, also when
  // decoding fails.
  for (size_t at = 0; at < bytes.size();) {
    uint32_t code;
    if (!NextCodePoint(bytes, at, code)) code = kReplacement;
    const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
    if (!control) AppendUtf8(out, code);
  }
  return out;
}
