#include "readers/pic-reader.h"

#include "platform/platform.h"

static ByteFile picFile;
static uint16_t PicWidth;
static uint16_t PicHeight;

RgbRows PicRows;

static uint8_t ReadByte() {
  uint8_t byte;
  ReadBytes(picFile, &byte, 1);
  return byte;
}

// The run-time library's text-to-integer conversion: the value, or 0 for a text that does not
// convert.
static int32_t PicTextToNumber(const ShortString& text) {
  const std::string_view chars = TextOf(text);
  size_t at = 0;
  while (at < chars.size() && chars[at] == ' ') ++at;
  bool negative = false;
  if (at < chars.size() && (chars[at] == '+' || chars[at] == '-')) negative = chars[at++] == '-';
  uint32_t base = 10;
  if (at < chars.size() && chars[at] == '$') {
    base = 16;
    ++at;
  }
  if (at == chars.size()) return 0;
  // The magnitude may reach 2^31 only for a negative value.
  const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
  int64_t magnitude = 0;
  for (; at < chars.size(); ++at) {
    const char ch = chars[at];
    uint32_t digit;
    if (ch >= '0' && ch <= '9') {
      digit = uint32_t(ch - '0');
    } else if (base == 16 && ch >= 'a' && ch <= 'f') {
      digit = uint32_t(ch - 'a' + 10);
    } else if (base == 16 && ch >= 'A' && ch <= 'F') {
      digit = uint32_t(ch - 'A' + 10);
    } else {
      return 0;
    }
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return 0;
  }
  return int32_t(negative ? -magnitude : magnitude);
}

// Reads one header text up to its delimiter, one byte per read. A text longer than 255
// characters is read on to its delimiter and gives 0.
static uint16_t ReadHeaderNumber(uint8_t delimiter) {
  ShortString text;
  bool tooLong = false;
  for (uint8_t byte = ReadByte(); byte != delimiter; byte = ReadByte()) {
    if (text.Length == sizeof text.Chars) {
      tooLong = true;
    } else {
      text.Chars[text.Length++] = char(byte);
    }
  }
  return tooLong ? 0 : uint16_t(PicTextToNumber(text));
}

void PicOpen(std::string_view name) {
  AssignByteFile(picFile, name);
  ResetByteFile(picFile);
  PicWidth = ReadHeaderNumber(0x20);
  PicHeight = ReadHeaderNumber(0x0A);
}

static void PicSkipHeader() {
  while (ReadByte() != 0x0A) {
  }
}

void PicStart(ImageSize& size) {
  ResetByteFile(picFile);
  PicSkipHeader();
  size.Width = PicWidth;
  size.Height = PicHeight;
  PicRows.Column = 0;
  PicRows.RowIndex = 0;
}

void PicClose() {
  CloseByteFile(picFile);
}

// One read of the stored row's shown columns, and a seek past the rest; the products are taken
// in full.
void PicReadRow() {
  const uint32_t shown = 3 * uint32_t{ViewState.ShownWidth};
  ReadBytes(picFile, PicRows.Row, shown);
  SkipBytes(picFile, 3 * uint32_t{ViewState.ImageWidth} - shown);
}
