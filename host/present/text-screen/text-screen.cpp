/*
 * Keeps a grid of cells and a cursor up to date as console bytes arrive. TextScreenWrite sorts out
 * the control bytes; whatever fills a cell goes through Put, and both Put and a line end move down
 * through NextLine, the one place that scrolls. Each step leaves the cursor on an existing cell,
 * which lets Put write without a check.
 */
#include "host/present/text-screen/text-screen.h"

#include <algorithm>

#include "host/present/console/cp437.h"
#include "host/present/console/utf8.h"

namespace {
constexpr uint8_t kBlank = 0x20;
constexpr int kTabStop = 8;

void NextLine(TextScreen& screen) {
  screen.CursorColumn = 0;
  if (screen.CursorRow < kTextRows - 1) {
    ++screen.CursorRow;
    return;
  }
  // On the last row the cursor stays put and the rows move up instead, the top one being lost.
  std::move(screen.Cells.begin() + 1, screen.Cells.end(), screen.Cells.begin());
  screen.Cells.back().fill(kBlank);
}

void Put(TextScreen& screen, uint8_t byte) {
  screen.Cells[screen.CursorRow][screen.CursorColumn] = byte;
  // The wrap happens at once, so 80 characters followed by 0Ah leave an empty row.
  if (++screen.CursorColumn == kTextColumns) NextLine(screen);
}
}  // namespace

TextScreen::TextScreen() {
  TextScreenClear(*this);
}

void TextScreenClear(TextScreen& screen) {
  for (auto& row : screen.Cells) row.fill(kBlank);
  screen.CursorColumn = 0;
  screen.CursorRow = 0;
}

void TextScreenWrite(TextScreen& screen, std::string_view bytes) {
  for (const char c : bytes) {
    const uint8_t byte = static_cast<uint8_t>(c);
    switch (byte) {
      case 0x0A:
        NextLine(screen);
        break;
      case 0x0D:
        screen.CursorColumn = 0;
        break;
      case 0x08:
        if (screen.CursorColumn > 0) --screen.CursorColumn;
        break;
      case 0x07:
        break;
      case 0x09:
        // One blank is unconditional, so a tab at column 8 goes on to 16. From column 75 the fifth
        // blank wraps to column 0, which ends the loop.
        Put(screen, kBlank);
        while (screen.CursorColumn % kTabStop != 0) Put(screen, kBlank);
        break;
      default:
        Put(screen, byte);
    }
  }
}

std::string TextScreenNameBytes(std::string_view bytes) {
  std::string shown;
  size_t at = 0;
  while (at < bytes.size()) {
    uint32_t codePoint = 0;
    if (!NextCodePoint(bytes, at, codePoint, Utf8Form::ByPattern)) {
      shown.push_back('?');  // one ? for a byte that starts no character
      continue;
    }
    const uint8_t byte = codePoint < 0x20 || codePoint == 0x7F ? 0 : Cp437OfCodePoint(codePoint);
    shown.push_back(byte != 0 ? static_cast<char>(byte) : '?');
  }
  return shown;
}

std::string TextScreenLine(const TextScreen& screen, int row) {
  std::string line(screen.Cells[row].begin(), screen.Cells[row].end());
  // On a blank row the search gives npos, and npos + 1 is 0, so the whole line is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}
