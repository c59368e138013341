/*
 * Renders text screens to RGB pictures and checks them pixel by pixel. Most tests use SolidFont,
 * changed where needed, so that each expected pixel follows from simple arithmetic on cell, factor
 * and cursor. The last draws with an installed VGA font and compares with a stored bitmap. Channel
 * reads the pixels for nearly all the checks.
 */
#include "host/present/text-screen/text-screen-pixels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/files/font-file.h"

namespace {

// A font of 256 glyphs 8 × 4 in code page 437 order (no table): each glyph lit everywhere, so
// that a cell shows exactly which of its columns the rules light.
PsfFont SolidFont() {
  PsfFont font;
  font.Width = 8;
  font.Height = 4;
  font.RowBytes = 1;
  font.GlyphCount = 256;
  // Four rows of one byte for each glyph, all eight pixels lit.
  font.Glyphs.assign(256 * 4, 0xFF);
  // Filled by hand because this font does not go through the parser; left alone, the bytes would
  // not each lead to their own glyph.
  for (int byte = 0; byte < 256; ++byte) font.Cp437Glyph[byte] = uint32_t(byte);
  return font;
}

uint8_t Channel(const RgbPicture& picture, int x, int y, int k = 0) {
  // Rows are packed with three bytes a pixel and k picks the colour, red by default. Nothing
  // checks the range, so callers keep x and y within the picture.
  return picture.Rgb[(size_t(y) * picture.Width + x) * 3 + k];
}

// The screen is 80 x 25 cells, so factor 2 with nine-pixel cells gives 80 * 9 * 2 = 1440 by 25 * 4
// * 2 = 200. A factor below 1 gives an empty picture.
TEST(TextScreenPixels, SizesAtWholeFactors) {
  const PsfFont font = SolidFont();
  struct Case {
    int factor;
    bool nine;
    int width, height;
  } cases[] = {
      {1, true, 720, 100},   {1, false, 640, 100}, {2, true, 1440, 200},
      {3, false, 1920, 300}, {0, true, 0, 0},      {-1, true, 0, 0},
  };
  for (const Case& c : cases) {
    const RgbPicture picture = RenderTextScreen(TextScreen(), font, c.factor, {c.nine, false});
    EXPECT_EQ(picture.Width, c.width) << c.factor << " " << c.nine;
    EXPECT_EQ(picture.Height, c.height) << c.factor << " " << c.nine;
    EXPECT_EQ(picture.Rgb.size(), size_t(c.width) * c.height * 3);
  }
  EXPECT_EQ(RenderTextScreen(TextScreen(), PsfFont(), 1).Width, 0);  // no glyphs
}

// The ninth column is black but for C0h-DFh, which repeat their eighth; blanks are the space's
// glyph like any other.
TEST(TextScreenPixels, TheNinthColumnJoinsOnlyTheLineDrawingCharacters) {
  const PsfFont font = SolidFont();
  TextScreen screen;
  // Both ends of the range and their neighbours outside it, then a letter and B3h, a line
  // character that is not in the range. The literal is split before the A, which would otherwise
  // be read as another hex digit of \xE0.
  const std::string bytes =
      "\xBF\xC0\xC4\xDF\xE0"
      "A\xB3";
  TextScreenWrite(screen, bytes);
  const RgbPicture picture = RenderTextScreen(screen, font, 1);
  for (size_t cell = 0; cell < bytes.size(); ++cell) {
    const uint8_t byte = uint8_t(bytes[cell]);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) EXPECT_EQ(Channel(picture, int(cell) * 9 + x, y), 0xAA);
      // Pixel 8 of the cell is the added column. With every glyph solid, it is dark only where the
      // rule leaves it so.
      EXPECT_EQ(Channel(picture, int(cell) * 9 + 8, y), byte >= 0xC0 && byte <= 0xDF ? 0xAA : 0)
          << "cell " << cell << " line " << y;
    }
  }
  // Eight-pixel cells leave nothing out and add nothing.
  const RgbPicture eight = RenderTextScreen(screen, font, 1, {false, false});
  for (int x = 0; x < 8 * int(bytes.size()); ++x) EXPECT_EQ(Channel(eight, x, 0), 0xAA) << x;
}

TEST(TextScreenPixels, LightGreyOnBlackEachPixelAFactorSquare) {
  PsfFont font = SolidFont();
  for (int g = 0; g < 256; ++g) {
    // Gives every row of a glyph its own pattern, so that swapped or mirrored rows would show:
    // glyph 41h has the rows C1h, 41h, 61h and 51h. The shift binds tighter than the or.
    for (int y = 0; y < 4; ++y) font.Glyphs[g * 4 + y] = uint8_t(0x81 >> y | g);
  }
  TextScreen screen;
  TextScreenWrite(screen, "A\xC4z\n\x01 \xDB\n");
  // The picture at factor 1 is the reference for the larger ones.
  const RgbPicture one = RenderTextScreen(screen, font, 1, {true, true});
  for (const int factor : {2, 3}) {
    const RgbPicture big = RenderTextScreen(screen, font, factor, {true, true});
    for (int y = 0; y < big.Height; ++y) {
      for (int x = 0; x < big.Width; ++x) {
        for (int k = 0; k < 3; ++k) {
          // Division maps each square back to its source pixel: at factor 3, columns 3 to 5 all
          // match column 1. The reference is always read in red, so this also shows that the three
          // colours are equal.
          ASSERT_EQ(Channel(big, x, y, k), Channel(one, x / factor, y / factor))
              << "factor " << factor << " at " << x << "," << y;
        }
      }
    }
  }
  // Closes the argument: the larger pictures equal this one, so they too hold only black and light
  // grey.
  for (size_t i = 0; i < one.Rgb.size(); ++i) ASSERT_TRUE(one.Rgb[i] == 0 || one.Rgb[i] == 0xAA);
}

TEST(TextScreenPixels, TheCursorUnderlinesItsCell) {
  PsfFont font = SolidFont();
  font.Height = 16;
  // With nothing drawn by the glyphs, any lit pixel must come from the cursor.
  font.Glyphs.assign(256 * 16, 0);  // every glyph blank
  TextScreen screen;
  TextScreenWrite(screen, "\n\nabc");  // the cursor at column 3, row 2
  const RgbPicture shown = RenderTextScreen(screen, font, 1, {true, true});
  const RgbPicture hidden = RenderTextScreen(screen, font, 1, {true, false});
  for (int y = 0; y < shown.Height; ++y) {
    for (int x = 0; x < shown.Width; ++x) {
      const bool underline = x / 9 == 3 && (y == 2 * 16 + 13 || y == 2 * 16 + 14);
      ASSERT_EQ(Channel(shown, x, y), underline ? 0xAA : 0) << x << "," << y;
      ASSERT_EQ(Channel(hidden, x, y), 0) << x << "," << y;
    }
  }
}

// Two lines in Debian's VGA font, 40 cells of 9 × 16 with the cursor, against a picture made
// once and checked by eye (data/text-screen-vga16.pbm: a set bit is a lit pixel).
TEST(TextScreenPixels, DebiansVgaFontDrawsAsItsFixture) {
  if (!std::filesystem::exists(kVgaFontPath)) GTEST_SKIP() << kVgaFontPath << " is missing";
  PsfFont font;
  std::string error;
  ASSERT_TRUE(LoadPsfFont(kVgaFontPath, font, error)) << error;
  TextScreen screen;
  TextScreenWrite(screen,
                  "Pictor \xDA\xC4\xC2\xC4\xBF \xB3 \xC3\xC4\xC5\xC4\xB4 \xC0\xC4\xC1\xC4\xD9 "
                  "\x84\x82\xAB 0Oo|l1\nImage size: 320x200");
  const RgbPicture picture = RenderTextScreen(screen, font, 1, {true, true});
  std::ifstream in(
      std::string(PICTOR_SOURCE_DIR) + "/tests/host/present/text-screen/data/text-screen-vga16.pbm",
      std::ios::binary);
  std::string magic;
  int width = 0, height = 0;
  in >> magic >> width >> height;
  // Takes the single whitespace byte that ends the header. Left in, it would shift every bit after
  // it by eight pixels; skipping whitespace with >> could swallow picture bytes.
  in.get();
  const std::string bits((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(magic, "P4");
  ASSERT_EQ(width, 360);
  ASSERT_EQ(height, 32);
  // 40 cells of 9 pixels are 360, a multiple of 8, so rows have no padding bits: 45 bytes by 32
  // lines is 1440.
  ASSERT_EQ(bits.size(), size_t(width / 8 * height));
  int wrong = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5.
      const bool lit = (uint8_t(bits[size_t(y) * (width / 8) + x / 8]) >> (7 - x % 8)) & 1;
      // Counted rather than asserted one by one, so a failure reports how many pixels differ.
      wrong += (Channel(picture, x, y) == 0xAA) != lit;
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels that differ from the fixture";
  // The rest of the screen is black.
  for (int y = 0; y < picture.Height; ++y) {
    // Beside the fixture's lines the check starts at its right edge, below them at column 0.
    for (int x = y < height ? width : 0; x < picture.Width; ++x) {
      ASSERT_EQ(Channel(picture, x, y), 0) << x << "," << y;
    }
  }
}

}  // namespace
