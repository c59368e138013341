// The PC's text screen in pixels: what the VGA's text mode 3 shows of a TextScreen, light grey
// (AAAAAAh) characters on black, at a whole factor. Pure code.
//
//   TextScreenStyle      NineColumns: the VGA's 9-pixel cells (720 × 400 at factor 1), with
//                        an 8-pixel-wide font only; column 9 is black, except for the line
//                        drawing characters C0h-DFh, whose column 8 it repeats, so their lines
//                        join from cell to cell. Otherwise the font's own width (640 × 400 for an
//                        8 × 16 font). Cursor: the underline cursor in the cursor's cell, on the
//                        two lines above the cell's last (lines 13 and 14 of 16)
//   TextScreenPixels     the size of the picture that RenderTextScreen gives
//   RenderTextScreen     the screen as an RGB picture, each pixel of the VGA's a factor × factor
//                        square; a factor below 1, or a font without glyphs, gives no picture
#pragma once

#include "host/present/rgb-picture.h"
#include "host/present/text-screen/psf-font.h"
#include "host/present/text-screen/text-screen.h"

struct TextScreenStyle {
  bool NineColumns = true;
  bool Cursor = false;
};

inline constexpr uint8_t kTextGrey = 0xAA;

void TextScreenPixels(const PsfFont& font, int factor, const TextScreenStyle& style, int& width,
                      int& height);
RgbPicture RenderTextScreen(const TextScreen& screen, const PsfFont& font, int factor,
                            const TextScreenStyle& style = {});
