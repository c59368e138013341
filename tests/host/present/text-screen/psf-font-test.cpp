#include "host/present/text-screen/psf-font.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/files/font-file.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& bytes, uint16_t value) {
  bytes.push_back(uint8_t(value));
  bytes.push_back(uint8_t(value >> 8));
}

void Put32(Bytes& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

// Glyph g's row y is the byte g + y: each glyph tells itself apart.
Bytes Glyphs(uint32_t count, int height, int rowBytes) {
  Bytes glyphs;
  for (uint32_t g = 0; g < count; ++g) {
    for (int y = 0; y < height; ++y) {
      for (int b = 0; b < rowBytes; ++b) glyphs.push_back(uint8_t(g + y + b * 0x40));
    }
  }
  return glyphs;
}

Bytes Psf1(uint8_t mode, uint8_t height, const std::vector<uint16_t>& table) {
  Bytes bytes = {0x36, 0x04, mode, height};
  const Bytes glyphs = Glyphs(mode & 1 ? 512 : 256, height, 1);
  bytes.insert(bytes.end(), glyphs.begin(), glyphs.end());
  for (const uint16_t value : table) Put16(bytes, value);
  return bytes;
}

Bytes Psf2(uint32_t count, uint32_t width, uint32_t height, const std::string& table,
           uint32_t headerSize = 32) {
  const uint32_t rowBytes = (width + 7) / 8;
  Bytes bytes = {0x72, 0xB5, 0x4A, 0x86};
  Put32(bytes, 0);
  Put32(bytes, headerSize);
  Put32(bytes, table.empty() ? 0 : 1);
  Put32(bytes, count);
  Put32(bytes, rowBytes * height);
  Put32(bytes, height);
  Put32(bytes, width);
  bytes.resize(std::max<size_t>(bytes.size(), headerSize));
  const Bytes glyphs = Glyphs(count, int(height), int(rowBytes));
  bytes.insert(bytes.end(), glyphs.begin(), glyphs.end());
  bytes.insert(bytes.end(), table.begin(), table.end());
  return bytes;
}

Bytes Gzip(const Bytes& bytes) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  Bytes out(deflateBound(&stream, uLong(bytes.size())) + 64);
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = uInt(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = uInt(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string WriteFile(const std::string& name, const Bytes& bytes) {
  const auto path =
      std::filesystem::temp_directory_path() / ("psf-" + std::to_string(getpid()) + "-" + name);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path.string();
}

// A 256-glyph PSF1 font: "A" and "a" share glyph 41h; glyph 5 is the horizontal line and also
// carries a sequence (A and a combining accent), which is not taken; glyph 7 is the replacement
// character; glyph 9 the smiley; glyph 0B0h the light shade.
std::vector<uint16_t> Psf1Table() {
  std::vector<uint16_t> table;
  for (uint16_t g = 0; g < 256; ++g) {
    if (g == 0x41) table.insert(table.end(), {0x41, 0x61});
    if (g == 5) table.insert(table.end(), {0x2500, 0xFFFE, 0x41, 0x0301});
    if (g == 7) table.push_back(0xFFFD);
    if (g == 9) table.push_back(0x263A);
    if (g == 0xB0) table.push_back(0x2591);
    if (g == 0x20) table.push_back(0x20);
    table.push_back(0xFFFF);
  }
  return table;
}

TEST(PsfFont, Psf1WithItsUnicodeTable) {
  PsfFont font;
  std::string error;
  ASSERT_TRUE(ParsePsfFont(Psf1(0x02, 16, Psf1Table()), font, error)) << error;
  EXPECT_EQ(font.Width, 8);
  EXPECT_EQ(font.Height, 16);
  EXPECT_EQ(font.GlyphCount, 256u);
  EXPECT_EQ(font.GlyphOf.at(0x61), 0x41u);
  EXPECT_EQ(font.GlyphOf.count(0x0301), 0u);  // only in a sequence
  struct Case {
    uint8_t byte;
    uint32_t glyph;
  } cases[] = {
      {'A', 0x41},  {'a', 0x41}, {0xC4, 5},  // U+2500
      {0x01, 9},                             // the VGA's smiley for 01h
      {0xB0, 0xB0}, {' ', 0x20}, {'B', 7},
      {0xC9, 7},    {0x7F, 7},  // not in the font: the replacement character
  };
  for (const Case& c : cases) EXPECT_EQ(font.Cp437Glyph[c.byte], c.glyph) << int(c.byte);
  // Glyph 41h, row 3 is the byte 44h: 01000100.
  const bool row[8] = {false, true, false, false, false, true, false, false};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(PsfGlyphBit(font, 0x41, x, 3), row[x]) << x;
}

TEST(PsfFont, Psf2WithAUtf8TableAndWideGlyphs) {
  // Four glyphs 10 pixels wide: "?" , "é" and "─" (and a sequence after it), "A".
  const std::string table =
      "?\xFF\xC3\xA9\xFF\xE2\x94\x80\xFE"
      "A\xCC\x81\xFF"
      "A\xFF";
  PsfFont font;
  std::string error;
  ASSERT_TRUE(ParsePsfFont(Psf2(4, 10, 12, table), font, error)) << error;
  EXPECT_EQ(font.Width, 10);
  EXPECT_EQ(font.Height, 12);
  EXPECT_EQ(font.RowBytes, 2);
  EXPECT_EQ(font.Cp437Glyph[0x82], 1u);  // é
  EXPECT_EQ(font.Cp437Glyph[0xC4], 2u);  // ─
  EXPECT_EQ(font.Cp437Glyph['A'], 3u);   // not the sequence's A
  EXPECT_EQ(font.Cp437Glyph['Z'], 0u);   // "?" stands in: no replacement character
  // Glyph 2, row 1, second byte: 2 + 1 + 40h = 43h; pixel 9 is its bit 6.
  EXPECT_TRUE(PsfGlyphBit(font, 2, 9, 1));
  EXPECT_FALSE(PsfGlyphBit(font, 2, 8, 1));
}

// A PSF2 font's own replacement character (U+FFFD in its UTF-8 table) stands in for what it
// lacks, before "?".
TEST(PsfFont, Psf2ReplacementCharacterStandsIn) {
  const std::string table =
      "A\xFF"
      "\xEF\xBF\xBD\xFF"
      "?\xFF";
  PsfFont font;
  std::string error;
  ASSERT_TRUE(ParsePsfFont(Psf2(3, 8, 8, table), font, error)) << error;
  EXPECT_EQ(font.Cp437Glyph['A'], 0u);
  EXPECT_EQ(font.Cp437Glyph['Z'], 1u);
}

TEST(PsfFont, WithoutATableTheGlyphsAreInCodePage437Order) {
  PsfFont font;
  std::string error;
  ASSERT_TRUE(ParsePsfFont(Psf1(0x00, 8, {}), font, error)) << error;
  for (int byte = 0; byte < 256; ++byte) EXPECT_EQ(font.Cp437Glyph[byte], uint32_t(byte));
  ASSERT_TRUE(ParsePsfFont(Psf2(3, 8, 8, ""), font, error)) << error;
  EXPECT_EQ(font.Cp437Glyph[2], 2u);
  EXPECT_EQ(font.Cp437Glyph[3], 0u);  // beyond the font's glyphs
}

TEST(PsfFont, LoadsGzippedAndPlainFiles) {
  const Bytes bytes = Psf1(0x03, 14, Psf1Table());
  for (const auto& [name, stored] : {std::pair{"font.psf.gz", Gzip(bytes)}, {"font.psf", bytes}}) {
    const std::string path = WriteFile(name, stored);
    PsfFont font;
    std::string error;
    EXPECT_TRUE(LoadPsfFont(path, font, error)) << name << ": " << error;
    EXPECT_EQ(font.GlyphCount, 512u) << name;
    EXPECT_EQ(font.Height, 14) << name;
    EXPECT_EQ(font.Cp437Glyph[0xC4], 5u) << name;
    std::filesystem::remove(path);
  }
}

TEST(PsfFont, MalformedFontsAreRefused) {
  Bytes psf2 = Psf2(4, 8, 16, "");
  Bytes badCharSize = psf2;
  badCharSize[20] = 15;
  const Bytes psf1 = Psf1(0x00, 16, {});
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"no magic", Bytes(64, 0x36)},
      {"PSF1 header only", {0x36, 0x04, 0x00, 0x10}},
      {"PSF1 glyphs cut short", Bytes(psf1.begin(), psf1.end() - 1)},
      {"PSF1 glyphs 0 high", Psf1(0x00, 0, {})},
      {"PSF2 header cut short", Bytes(psf2.begin(), psf2.begin() + 31)},
      {"PSF2 glyphs cut short", Bytes(psf2.begin(), psf2.end() - 1)},
      {"PSF2 header size 16", Psf2(4, 8, 16, "", 16)},
      {"PSF2 header past the end", Psf2(0, 8, 16, "", 4096)},
      {"PSF2 no glyphs", Psf2(0, 8, 16, "")},
      {"PSF2 0 wide", Psf2(4, 0, 16, "")},
      {"PSF2 65 wide", Psf2(1, 65, 16, "")},
      {"PSF2 65 high", Psf2(1, 8, 65, "")},
      {"PSF2 bytes a glyph not its size", badCharSize},
  };
  for (const Case& c : cases) {
    PsfFont font;
    std::string error;
    EXPECT_FALSE(ParsePsfFont(c.bytes, font, error)) << c.what;
    EXPECT_NE(error, "") << c.what;
  }
  // A table that is not good UTF-8 is read as far as it can be: the font stands.
  PsfFont font;
  std::string error;
  EXPECT_TRUE(ParsePsfFont(Psf2(2, 8, 8,
                                "\xE2\x94\xFF\x80"
                                "A\xFF"),
                           font, error))
      << error;
  EXPECT_EQ(font.Cp437Glyph['A'], 1u);
}

TEST(PsfFont, FilesThatCannotBeReadSaySo) {
  PsfFont font;
  std::string error;
  EXPECT_FALSE(LoadPsfFont("/nonexistent/font.psf.gz", font, error));
  EXPECT_NE(error.find("/nonexistent/font.psf.gz: No such file"), std::string::npos) << error;
  const Bytes packed = Gzip(Psf1(0x02, 16, Psf1Table()));
  const std::string cut = WriteFile("cut.psf.gz", Bytes(packed.begin(), packed.end() - 40));
  EXPECT_FALSE(LoadPsfFont(cut, font, error));
  EXPECT_NE(error, "");
  // The path once, then zlib's reason.
  EXPECT_EQ(error.find(cut), 0u) << error;
  EXPECT_EQ(error.find(cut, 1), std::string::npos) << error;
  std::filesystem::remove(cut);
}

// Neither a FIFO nor a device is read, and neither holds the read: no writer ever comes.
TEST(PsfFont, OnlyARegularFileIsRead) {
  const auto fifo =
      std::filesystem::temp_directory_path() / ("psf-" + std::to_string(getpid()) + "-fifo.psf.gz");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo.string(), std::string("/dev/null")}) {
    PsfFont font;
    std::string error;
    EXPECT_FALSE(LoadPsfFont(path, font, error)) << path;
    EXPECT_EQ(error, path + ": not a regular file");
  }
  std::filesystem::remove(fifo);
}

// The VGA font that Debian ships holds its own glyph for every character of the programs'
// texts: the printable ASCII and the report's box frame.
TEST(PsfFont, DebiansVgaFontHasTheProgramsCharacters) {
  if (!std::filesystem::exists(kVgaFontPath)) GTEST_SKIP() << kVgaFontPath << " is missing";
  PsfFont font;
  std::string error;
  ASSERT_TRUE(LoadPsfFont(kVgaFontPath, font, error)) << error;
  EXPECT_EQ(font.Width, 8);
  EXPECT_EQ(font.Height, 16);
  std::string characters;
  for (int c = 0x20; c < 0x7F; ++c) characters.push_back(char(c));
  characters += "\xB3\xB4\xBF\xC0\xC1\xC2\xC3\xC4\xC5\xD9\xDA";
  for (const char c : characters) {
    EXPECT_EQ(font.GlyphOf.count(Cp437ScreenCodePoint(uint8_t(c))), 1u) << int(uint8_t(c));
  }
}

}  // namespace
