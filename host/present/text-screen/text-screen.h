// The PC's text screen as a model: 80 × 25 cells of code page 437 and a cursor, fed with the
// bytes that the programs write to their console, in order, as the BIOS's teletype output
// would show them after the return to text mode. Pure code; the pixels are text-screen-pixels.h.
//
//   TextScreen             the cells, row 0 at the top, and the cursor
//   TextScreenClear        what the text mode's set does: blanks, the cursor at the top left
//   TextScreenWrite        the console's bytes written at the cursor:
//                            0Ah (line end)   the start of the next line: the Linux console
//                                             ends a line with 0Ah alone where DOS wrote 0Dh 0Ah
//                            0Dh              the start of the line
//                            08h              one cell back, not past the start of the line;
//                                             nothing is erased
//                            07h              the bell: nothing shown
//                            09h              blanks up to the next multiple of 8 columns
//                            any other byte   its character in the cell, the cursor one on; after
//                                             column 80 the start of the next line
//                          Below the last row the screen scrolls up one line; the new line is
//                          blank.
//   TextScreenNameBytes    the user's bytes (a file name, UTF-8) as the screen shows them: each
//                          character that code page 437 has as its byte, every other one and
//                          every control character (00h-1Fh, 7Fh) as "?"
//   TextScreenLine         one row as text, its trailing blanks dropped (for the tests)
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;

struct TextScreen {
  std::array<std::array<uint8_t, kTextColumns>, kTextRows> Cells;  // code page 437 bytes
  int CursorColumn = 0;                                            // 0 to 79
  int CursorRow = 0;                                               // 0 to 24
  TextScreen();
};

void TextScreenClear(TextScreen& screen);
void TextScreenWrite(TextScreen& screen, std::string_view bytes);
std::string TextScreenNameBytes(std::string_view bytes);
std::string TextScreenLine(const TextScreen& screen, int row);
