// Console fonts in the PC Screen Font format, as Linux keeps them (/usr/share/consolefonts,
// gzip'd), read for the PC's text screen; and the glyph of each code page 437 byte.
//
//   PSF1   magic 36h 04h, a mode byte (01h: 512 glyphs, else 256; 02h or 04h: a Unicode table
//          follows), the glyph height; glyphs 8 pixels wide, one byte a row. The table gives
//          each glyph in turn its 16-bit code points (little-endian), FFFEh starting sequences
//          of several code points, FFFFh ending the glyph's entry.
//   PSF2   magic 72h B5h 4Ah 86h, then 32-bit little-endian version, header size, flags (01h: a
//          Unicode table), glyph count, bytes a glyph, height, width; rows of (width + 7) / 8
//          bytes, the leftmost pixel in the high bit. The table as in PSF1 but in UTF-8, FEh
//          starting sequences, FFh ending each entry.
//
//   ParsePsfFont(bytes, font, error)   a font from its uncompressed bytes; false with the reason
//   UnpackPsfFont(file, font, error)   a font from its file's bytes, gzip'd or not (zlib, in
//                                      memory); false with the reason
//
// The file itself is read by host/files (font-file.h).
//   PsfGlyphBit(font, glyph, x, y)     whether pixel (x, y) of a glyph is set
//
// Sequences in the table stand for characters made of several code points and are not taken.
// Each code page 437 byte gets the glyph of its character as the PC's screen shows it (the
// control bytes 01h-1Fh and 7Fh as the VGA's symbols: smileys, card suits, arrows); a character
// the font lacks gets its replacement character, else "?", else glyph 0. A font without a table
// is taken to be in code page 437's order.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

// The VGA's 8 × 16 font as Debian ships it (console-setup-linux), with its Unicode table.
inline constexpr char kVgaFontPath[] = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";

struct PsfFont {
  int Width = 0;                                   // pixels, 1 to 64
  int Height = 0;                                  // pixels, 1 to 64
  int RowBytes = 0;                                // (Width + 7) / 8
  uint32_t GlyphCount = 0;                         // 1 to 65536
  std::vector<uint8_t> Glyphs;                     // GlyphCount glyphs of Height × RowBytes bytes
  std::unordered_map<uint32_t, uint32_t> GlyphOf;  // code point to its first glyph
  std::array<uint32_t, 256> Cp437Glyph = {};       // the glyph each code page 437 byte shows
};

bool ParsePsfFont(std::span<const uint8_t> bytes, PsfFont& font, std::string& error);
bool UnpackPsfFont(std::span<const uint8_t> file, PsfFont& font, std::string& error);

inline bool PsfGlyphBit(const PsfFont& font, uint32_t glyph, int x, int y) {
  const size_t row = (size_t(glyph) * font.Height + y) * font.RowBytes;
  return (font.Glyphs[row + x / 8] >> (7 - x % 8)) & 1;
}

// The character that a code page 437 byte shows on the PC's screen: its code point, but the
// VGA's symbols for the control bytes (00h blank).
uint32_t Cp437ScreenCodePoint(uint8_t byte);
