/*
 * Draws a TextScreen as an RGB picture, cell by cell, with the glyph that the font's Cp437Glyph
 * holds for each byte. RenderTextScreen takes its size from TextScreenPixels, where a width of 0
 * means there is nothing to draw. Both use CellWidth, so the allocated size and the cell offsets
 * agree. Each line of a cell is worked out once as dots, then widened and repeated by the factor.
 */
#include "host/present/text-screen/text-screen-pixels.h"

#include <algorithm>
#include <cstddef>

namespace {
constexpr uint8_t kLineDrawingFirst = 0xC0;
constexpr uint8_t kLineDrawingLast = 0xDF;

int CellWidth(const PsfFont& font, const TextScreenStyle& style) {
  return style.NineColumns && font.Width == 8 ? 9 : font.Width;
}
}  // namespace

void TextScreenPixels(const PsfFont& font, int factor, const TextScreenStyle& style, int& width,
                      int& height) {
  width = height = 0;
  if (factor < 1 || font.GlyphCount == 0) return;
  // An 8 × 16 font in nine-column cells at factor 2 gives 80 × 9 × 2 = 1440 by 25 × 16 × 2 = 800.
  width = kTextColumns * CellWidth(font, style) * factor;
  height = kTextRows * font.Height * factor;
}

RgbPicture RenderTextScreen(const TextScreen& screen, const PsfFont& font, int factor,
                            const TextScreenStyle& style) {
  RgbPicture picture;
  TextScreenPixels(font, factor, style, picture.Width, picture.Height);
  if (picture.Width == 0) return picture;
  picture.Rgb.assign(size_t(picture.Width) * picture.Height * 3, 0);
  const int cellWidth = CellWidth(font, style);
  // One line of one cell at factor 1, then widened and repeated factor times.
  std::vector<uint8_t> dots(static_cast<size_t>(cellWidth));
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const uint8_t byte = screen.Cells[row][column];
      // Keeps the glyph number inside the font. GlyphCount - 1 cannot wrap, because a font without
      // glyphs has already returned above.
      const uint32_t glyph = std::min(font.Cp437Glyph[byte], font.GlyphCount - 1);
      const bool joins = byte >= kLineDrawingFirst && byte <= kLineDrawingLast;
      const bool cursor = style.Cursor && row == screen.CursorRow && column == screen.CursorColumn;
      for (int line = 0; line < font.Height; ++line) {
        const bool underline = cursor && (line == font.Height - 3 || line == font.Height - 2);
        for (int x = 0; x < cellWidth; ++x) {
          bool on = underline;
          if (x < font.Width) {
            on = on || PsfGlyphBit(font, glyph, x, line);
          } else {
            // Only the ninth column gets here; it repeats the glyph's last column for the line
            // drawing bytes.
            on = on || (joins && PsfGlyphBit(font, glyph, font.Width - 1, line));
          }
          dots[x] = on ? kTextGrey : 0;
        }
        const int top = (row * font.Height + line) * factor;
        const int left = column * cellWidth * factor;
        uint8_t* first = picture.Rgb.data() + (size_t(top) * picture.Width + left) * 3;
        uint8_t* out = first;
        for (int x = 0; x < cellWidth; ++x) {
          // Grey has equal red, green and blue, so one dot is simply factor × 3 equal bytes.
          for (int k = 0; k < factor * 3; ++k) *out++ = dots[x];
        }
        const size_t span = size_t(cellWidth) * factor * 3;
        // Starts at 1 because the first pixel row is already written; factor 3 copies it to the
        // two rows below.
        for (int repeat = 1; repeat < factor; ++repeat) {
          std::copy(first, first + span, first + size_t(repeat) * picture.Width * 3);
        }
      }
    }
  }
  return picture;
}
