// Files cut short where the readers pass over bytes unread (the columns past the shown ones, the
// rows or records that are not shown): each ends with error 100 at the read that would have
// needed the bytes, with the pixels before it delivered, exactly as a reader that reads every
// stored byte; a cut in bytes that no read would reach changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/reader-test-support.h"

namespace {

using namespace readers_test;

// Pixel i of a picture of w x h: distinct bytes, so that a misplaced read shows.
std::string PixelBytes(uint32_t row, uint32_t column) {
  return {char(row * 16 + column), char(0x80 | row), char(column)};
}

std::string Targa(uint16_t w, uint16_t h, bool topFirst) {
  std::string file =
      TgaHeaderBytes({.Width = w, .Height = h, .Descriptor = uint8_t(topFirst ? 0x20 : 0)});
  for (uint32_t r = 0; r < h; ++r) {
    for (uint32_t c = 0; c < w; ++c) file += PixelBytes(r, c);
  }
  return file;
}

// QRT records in the order of lines given.
std::string Raw(uint16_t w, uint16_t h, std::initializer_list<uint16_t> lines) {
  std::string file = Le16({w, h});
  for (const uint16_t line : lines) {
    file += Le16({line});
    for (int plane = 0; plane < 3; ++plane) {
      for (uint32_t c = 0; c < w; ++c) file += char(line * 16 + c + plane * 64);
    }
  }
  return file;
}

std::string Pic(uint16_t w, uint16_t h) {
  std::string file = std::to_string(w) + " " + std::to_string(h) + "\n";
  for (uint32_t r = 0; r < h; ++r) {
    for (uint32_t c = 0; c < w; ++c) file += PixelBytes(r, c);
  }
  return file;
}

enum class Reader { Targa, Raw, Pic };

Decoded Decode(Reader reader, const std::string& path, Shown shown) {
  switch (reader) {
    case Reader::Targa:
      return DecodeTarga(path, shown);
    case Reader::Raw:
      return DecodeRaw(path, shown);
    case Reader::Pic:
      break;
  }
  return DecodePic(path, shown);
}

TEST(CutFiles, EndWithError100WhereTheWholeReadWouldHaveFailed) {
  // 8 x 4 pictures of which 4 x 2 are shown; "keep" is the file's length after the cut.
  const std::string topFirst = Targa(8, 4, true), bottomFirst = Targa(8, 4, false);
  const std::string raw = Raw(8, 2, {0, 1}), rawDroppedLast = Raw(8, 2, {0, 1, 5});
  const std::string pic = Pic(8, 2);
  const size_t row = 24, record = 2 + 24;
  struct Case {
    const char* what;
    Reader reader;
    const std::string& file;
    size_t keep;
    Shown shown;
    int exitCode;
    size_t pixelsBefore;
  } cases[] = {
      {"Targa, whole", Reader::Targa, topFirst, topFirst.size(), {4, 2}, 0, 8},
      {"Targa, in the unshown columns of the last shown row",
       Reader::Targa,
       topFirst,
       18 + 2 * row - 1,
       {4, 2},
       100,
       4},
      {"Targa, after the shown columns of the first row",
       Reader::Targa,
       topFirst,
       18 + 12,
       {4, 2},
       100,
       0},
      {"Targa, in a row below the shown ones, never read",
       Reader::Targa,
       topFirst,
       18 + 3 * row + 5,
       {4, 2},
       0,
       8},
      {"Targa bottom first, in the unshown columns of the last row",
       Reader::Targa,
       bottomFirst,
       bottomFirst.size() - 1,
       {4, 2},
       100,
       4},
      {"Targa bottom first, in a row passed over",
       Reader::Targa,
       bottomFirst,
       18 + row + 3,
       {4, 2},
       100,
       0},
      {"Targa bottom first, all shown columns there",
       Reader::Targa,
       bottomFirst,
       bottomFirst.size() - 1,
       {8, 2},
       100,
       8},
      {"QRT, whole", Reader::Raw, raw, raw.size(), {4, 2}, 0, 8},
      {"QRT, in the unshown columns of the last blue plane",
       Reader::Raw,
       raw,
       raw.size() - 1,
       {4, 2},
       100,
       4},
      {"QRT, in the unshown columns of the last red plane",
       Reader::Raw,
       raw,
       4 + record + 2 + 6,
       {4, 2},
       100,
       4},
      {"QRT, in a dropped record after the last shown one, never read",
       Reader::Raw,
       rawDroppedLast,
       rawDroppedLast.size() - 1,
       {4, 2},
       0,
       8},
      {"QRT, in a dropped record before a shown one",
       Reader::Raw,
       Raw(8, 2, {0, 5, 1}),
       4 + record + 2 + 20,
       {4, 2},
       100,
       4},
      {"MTV, whole", Reader::Pic, pic, pic.size(), {4, 2}, 0, 8},
      {"MTV, in the unshown columns of the last row",
       Reader::Pic,
       pic,
       pic.size() - 1,
       {4, 2},
       100,
       4},
  };
  MemoryFiles files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string whole = files.Write("whole", c.file);
    const Decoded expected = Decode(c.reader, whole, c.shown);
    ASSERT_EQ(expected.ExitCode, 0) << expected.Error;
    const std::string cut = files.Write("cut", c.file.substr(0, c.keep));
    const Decoded decoded = Decode(c.reader, cut, c.shown);
    EXPECT_EQ(decoded.ExitCode, c.exitCode);
    EXPECT_EQ(decoded.Error, c.exitCode == 0 ? "" : ShortRead(cut));
    ASSERT_EQ(decoded.Pixels.size(), c.pixelsBefore);
    EXPECT_TRUE(std::equal(decoded.Pixels.begin(), decoded.Pixels.end(), expected.Pixels.begin()));
  }
}

// The file's length decides, so passing over 12.9 GB of a sparse file costs nothing even when
// the file is one byte short: the last shown row, picture row 0, is the one cut.
TEST(CutFiles, AHugeSparseFileCutByOneByteEndsAtItsLastRowAtOnce) {
  ScratchFolder folder;
  const std::string path =
      folder.Write("huge.tga", TgaHeaderBytes({.Width = 65535, .Height = 65535, .Descriptor = 0}));
  const uint64_t whole = 18 + uint64_t{3} * 65535 * 65535;
  for (const uint64_t size : {whole, whole - 1}) {
    std::error_code failed;
    std::filesystem::resize_file(path, size, failed);
    if (failed) GTEST_SKIP() << "no room for a sparse file here: " << failed.message();
    const Decoded decoded = DecodeTarga(path, {512, 480});
    EXPECT_EQ(decoded.ExitCode, size == whole ? 0 : 100) << decoded.Error;
    EXPECT_EQ(decoded.Pixels.size(), size == whole ? 512u * 480 : 512u * 479);
  }
}

}  // namespace
