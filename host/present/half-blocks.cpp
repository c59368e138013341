/*
 * Walks the picture cell by cell and appends escape sequences only for what has changed. Three
 * pieces of state keep the output short: the foreground and background last set, which carry over
 * from row to row, and whether the cursor already stands on the cell, which starts afresh in each
 * row.
 */
#include "host/present/half-blocks.h"

#include <cstring>

namespace {
constexpr char kUpperHalfBlock[] = "\xE2\x96\x80";  // U+2580 in UTF-8

// Digits come out lowest first and are then appended in reverse. The loop runs at least once, so 0
// gives "0".
void AppendNumber(std::string& out, int value) {
  char digits[12];
  int length = 0;
  unsigned rest = static_cast<unsigned>(value);
  do {
    digits[length++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  while (length > 0) out.push_back(digits[--length]);
}

void AppendColour(std::string& out, const uint8_t* rgb) {
  AppendNumber(out, rgb[0]);
  out.push_back(';');
  AppendNumber(out, rgb[1]);
  out.push_back(';');
  AppendNumber(out, rgb[2]);
}
}  // namespace

void EncodeHalfBlocks(const CellPicture& now, const CellPicture& before, int top, int left,
                      std::string& out) {
  // The byte counts must match too, since the comparison below reads before at now's offsets.
  const bool compare = before.Columns == now.Columns && before.Rows == now.Rows &&
                       before.Rgb.size() == now.Rgb.size();
  const size_t rowBytes = static_cast<size_t>(now.Columns) * 3;
  // The colours in force are not known at the start; -1 stands for "not known".
  int foreground = -1, background = -1;
  for (int row = 0; row < now.Rows; ++row) {
    // A cell row covers two pixel rows: with 80 columns, cell row 3 starts at byte 2 * 3 * 240 =
    // 1440.
    const uint8_t* upper = now.Rgb.data() + 2 * static_cast<size_t>(row) * rowBytes;
    const uint8_t* lower = upper + rowBytes;
    const uint8_t* upperBefore = compare ? before.Rgb.data() + (upper - now.Rgb.data()) : nullptr;
    const uint8_t* lowerBefore = compare ? upperBefore + rowBytes : nullptr;
    bool cursorHere = false;  // the cursor stands on this cell after the last one written
    for (int column = 0; column < now.Columns; ++column) {
      const size_t at = static_cast<size_t>(column) * 3;
      if (compare && std::memcmp(upper + at, upperBefore + at, 3) == 0 &&
          std::memcmp(lower + at, lowerBefore + at, 3) == 0) {
        // Nothing is written for this cell, so the cursor stays behind and the next changed cell
        // needs its own move.
        cursorHere = false;
        continue;
      }
      if (!cursorHere) {
        out += "\x1b[";
        AppendNumber(out, top + row);
        out.push_back(';');
        AppendNumber(out, left + column);
        out.push_back('H');
        cursorHere = true;
      }
      const int upperColour = upper[at] << 16 | upper[at + 1] << 8 | upper[at + 2];
      const int lowerColour = lower[at] << 16 | lower[at + 1] << 8 | lower[at + 2];
      if (upperColour != foreground || lowerColour != background) {
        out += "\x1b[";
        if (upperColour != foreground) {
          out += "38;2;";
          AppendColour(out, upper + at);
          // Both colours share one sequence, as in 38;2;255;0;0;48;2;0;0;0 before the closing m.
          if (lowerColour != background) out.push_back(';');
        }
        if (lowerColour != background) {
          out += "48;2;";
          AppendColour(out, lower + at);
        }
        out.push_back('m');
        foreground = upperColour;
        background = lowerColour;
      }
      out += kUpperHalfBlock;
    }
  }
}
