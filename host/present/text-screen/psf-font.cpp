/*
 * Turns the bytes of a console font into a PsfFont: the glyph bitmaps, a map from code point to
 * glyph, and a glyph for each code page 437 byte. UnpackPsfFont inflates gzip'd input in memory
 * and hands the result, or plain input as it came, to ParsePsfFont. That checks the header, copies
 * the glyphs, lets the table reader for the format fill GlyphOf, and runs MapCp437 last because it
 * looks characters up there. A failure can leave header fields filled in, so the font counts only
 * after true.
 */
#include "host/present/text-screen/psf-font.h"

#include <zlib.h>

#include <cstring>

#include "host/present/console/cp437.h"
#include "host/present/console/utf8.h"

namespace {
constexpr uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr uint8_t kPsf1Has512 = 0x01;
constexpr uint8_t kPsf1HasTable = 0x02;
constexpr uint8_t kPsf1HasSequences = 0x04;
constexpr uint16_t kPsf1Sequence = 0xFFFE;
constexpr uint16_t kPsf1EntryEnd = 0xFFFF;
constexpr uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t kPsf2HasTable = 0x01;
constexpr uint8_t kPsf2Sequence = 0xFE;
constexpr uint8_t kPsf2EntryEnd = 0xFF;
constexpr int kLargestSide = 64;
constexpr uint32_t kMostGlyphs = 65536;
// Far above any console font (some 10 KB to 100 KB unpacked); a file that unpacks to more is
// not one.
constexpr size_t kLargestFont = 8u << 20;
constexpr uint8_t kGzipMagic[2] = {0x1F, 0x8B};

// The VGA's symbols for the control bytes 00h-1Fh (00h blank).
constexpr uint16_t kControlSymbols[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr uint16_t kHouse = 0x2302;  // 7Fh
constexpr uint32_t kReplacement = 0xFFFD;

uint32_t Little32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// try_emplace leaves an existing entry alone, so where several glyphs claim one code point the
// lowest-numbered one keeps it.
void Map(PsfFont& font, uint32_t codePoint, uint32_t glyph) {
  font.GlyphOf.try_emplace(codePoint, glyph);
}

void ReadPsf1Table(std::span<const uint8_t> table, PsfFont& font) {
  uint32_t glyph = 0;
  bool sequence = false;
  // Stops at the last whole pair of bytes: a table cut short leaves the remaining glyphs without
  // code points, and entries beyond GlyphCount are ignored.
  for (size_t at = 0; at + 1 < table.size() && glyph < font.GlyphCount; at += 2) {
    const uint16_t value = uint16_t(table[at] | table[at + 1] << 8);
    if (value == kPsf1EntryEnd) {
      ++glyph;
      sequence = false;
    } else if (value == kPsf1Sequence) {
      sequence = true;
    } else if (!sequence) {
      Map(font, value, glyph);
    }
  }
}

// FEh and FFh never occur in UTF-8, so both markers can be tested for before a character is
// decoded.
void ReadPsf2Table(std::span<const uint8_t> table, PsfFont& font) {
  uint32_t glyph = 0;
  bool sequence = false;
  size_t at = 0;
  while (at < table.size() && glyph < font.GlyphCount) {
    const uint8_t byte = table[at];
    if (byte == kPsf2EntryEnd) {
      ++glyph;
      sequence = false;
      ++at;
    } else if (byte == kPsf2Sequence) {
      sequence = true;
      ++at;
    } else {
      uint32_t codePoint = 0;
      const std::string_view text(reinterpret_cast<const char*>(table.data()), table.size());
      // The decoding has to come first in this condition: it moves at forward, also over the
      // characters of a sequence that are then dropped.
      if (NextCodePoint(text, at, codePoint, Utf8Form::ByPattern) && !sequence)
        Map(font, codePoint, glyph);
    }
  }
}

// The fallback is looked up once, U+FFFD before "?"; with neither in the table it stays glyph 0.
void MapCp437(PsfFont& font, bool hasTable) {
  uint32_t fallback = 0;
  if (hasTable) {
    if (auto it = font.GlyphOf.find(kReplacement); it != font.GlyphOf.end()) {
      fallback = it->second;
    } else if (auto q = font.GlyphOf.find('?'); q != font.GlyphOf.end()) {
      fallback = q->second;
    }
  }
  for (int byte = 0; byte < 256; ++byte) {
    if (!hasTable) {
      // The byte itself is the glyph number. With 128 glyphs, 41h shows glyph 65, but C4h (196) is
      // out of range and shows glyph 0.
      font.Cp437Glyph[byte] = uint32_t(byte) < font.GlyphCount ? uint32_t(byte) : 0;
      continue;
    }
    const auto it = font.GlyphOf.find(Cp437ScreenCodePoint(uint8_t(byte)));
    font.Cp437Glyph[byte] = it != font.GlyphOf.end() ? it->second : fallback;
  }
}
}  // namespace

uint32_t Cp437ScreenCodePoint(uint8_t byte) {
  if (byte < 0x20) return kControlSymbols[byte];
  if (byte == 0x7F) return kHouse;
  return Cp437CodePoint(byte);
}

bool ParsePsfFont(std::span<const uint8_t> bytes, PsfFont& font, std::string& error) {
  font = PsfFont();
  size_t glyphsAt = 0;
  uint32_t glyphBytes = 0;
  bool hasTable = false;
  if (bytes.size() >= 4 && bytes[0] == kPsf1Magic[0] && bytes[1] == kPsf1Magic[1]) {
    const uint8_t mode = bytes[2];
    font.Width = 8;
    font.Height = bytes[3];
    font.GlyphCount = (mode & kPsf1Has512) ? 512 : 256;
    hasTable = (mode & (kPsf1HasTable | kPsf1HasSequences)) != 0;
    glyphsAt = 4;
    // Rows are 8 pixels wide, one byte each, so a glyph takes as many bytes as it has rows.
    glyphBytes = uint32_t(font.Height);
  } else if (bytes.size() >= 32 && std::memcmp(bytes.data(), kPsf2Magic, 4) == 0) {
    const uint32_t headerSize = Little32(&bytes[8]);
    const uint32_t flags = Little32(&bytes[12]);
    const uint32_t count = Little32(&bytes[16]);
    glyphBytes = Little32(&bytes[20]);
    const uint32_t height = Little32(&bytes[24]);
    const uint32_t width = Little32(&bytes[28]);
    // The upper bound also keeps the unsigned bytes.size() - glyphsAt below from wrapping around.
    if (headerSize < 32 || headerSize > bytes.size()) {
      error = "PSF2 header size out of range";
      return false;
    }
    if (width < 1 || width > kLargestSide || height < 1 || height > kLargestSide) {
      error = "glyph size out of range";
      return false;
    }
    if (count < 1 || count > kMostGlyphs) {
      error = "glyph count out of range";
      return false;
    }
    font.Width = int(width);
    font.Height = int(height);
    font.GlyphCount = count;
    // Rows are padded to whole bytes: 8 × 16 needs 16 bytes, 9 × 16 needs 32. PsfGlyphBit steps by
    // RowBytes, so any other size would make it read the wrong rows.
    if (glyphBytes != height * ((width + 7) / 8)) {
      error = "glyph bytes do not match the glyph size";
      return false;
    }
    hasTable = (flags & kPsf2HasTable) != 0;
    // The glyphs begin where the header says it ends, so a header longer than 32 bytes is skipped
    // whole.
    glyphsAt = headerSize;
  } else {
    error = "not a PSF font";
    return false;
  }
  // This is for PSF1, whose height byte can be anything from 0 to 255; PSF2 heights were checked
  // above.
  if (font.Height < 1 || font.Height > kLargestSide) {
    error = "glyph size out of range";
    return false;
  }
  font.RowBytes = (font.Width + 7) / 8;
  const uint64_t glyphsSize = uint64_t(font.GlyphCount) * glyphBytes;
  if (glyphsSize > bytes.size() - glyphsAt) {
    error = "the glyphs run past the end of the file";
    return false;
  }
  const auto glyphs = bytes.subspan(glyphsAt, size_t(glyphsSize));
  font.Glyphs.assign(glyphs.begin(), glyphs.end());
  if (hasTable) {
    const auto table = bytes.subspan(glyphsAt + size_t(glyphsSize));
    // Only the two magics get this far, and their first bytes differ (36h and 72h), so one byte
    // tells the formats apart.
    if (bytes[0] == kPsf1Magic[0]) {
      ReadPsf1Table(table, font);
    } else {
      ReadPsf2Table(table, font);
    }
  }
  MapCp437(font, hasTable);
  return true;
}

bool UnpackPsfFont(std::span<const uint8_t> file, PsfFont& font, std::string& error) {
  font = PsfFont();
  if (file.size() < 2 || file[0] != kGzipMagic[0] || file[1] != kGzipMagic[1]) {
    return ParsePsfFont(file, font, error);
  }
  z_stream stream{};
  // 15 is the largest window, and adding 16 makes zlib expect a gzip header and trailer instead of
  // its own.
  if (inflateInit2(&stream, 15 + 16) != Z_OK) {
    error = "out of memory";
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[16384];
  stream.next_in = const_cast<Bytef*>(file.data());
  stream.avail_in = uInt(file.size());
  int result = Z_OK;
  // Runs while inflate reports progress. Z_STREAM_END is the one result that means success; every
  // other way out leaves a different value in result.
  while (result == Z_OK) {
    stream.next_out = chunk;
    stream.avail_out = sizeof chunk;
    result = inflate(&stream, Z_NO_FLUSH);
    // The output chunk is empty at each call, so no progress with no input left means the data was
    // cut short.
    if (result == Z_BUF_ERROR && stream.avail_in == 0) {
      error = "unexpected end of file";
      break;
    }
    if (result != Z_OK && result != Z_STREAM_END) {
      error = stream.msg != nullptr ? stream.msg : "not a gzip'd file";
      break;
    }
    // Only the filled part of the chunk is taken: with 16000 of 16384 bytes still free, 384 are
    // appended.
    bytes.insert(bytes.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
    if (bytes.size() > kLargestFont) {
      error = "too large for a console font";
      // Ends the loop, and also overrides a Z_STREAM_END from this same chunk so that the size
      // limit still fails the call.
      result = Z_MEM_ERROR;
    }
  }
  // Reached from every exit of the loop. The text of stream.msg has been copied into error by now,
  // as the stream should not be used afterwards.
  inflateEnd(&stream);
  if (result != Z_STREAM_END) return false;
  return ParsePsfFont(bytes, font, error);
}
