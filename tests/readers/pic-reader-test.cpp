// The MTV pic reader: the text header and its conversion, rows, clipping and the short reads.
#include "readers/pic-reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/reader-test-support.h"

namespace {

using namespace readers_test;

TEST(PicReader, DeliversRowsTopFirst) {
  const Decoded decoded = DecodePic(DataPath("pic-4x2.pic"));
  ASSERT_EQ(decoded.ExitCode, 0) << decoded.Error;
  EXPECT_EQ(decoded.Width, 4);
  EXPECT_EQ(decoded.Height, 2);
  EXPECT_EQ(decoded.Pixels,
            Rows({Row(0, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}),
                  Row(1, {{13, 14, 15}, {16, 17, 18}, {19, 20, 21}, {22, 23, 24}})}));
}

// Whole stored rows are read and the shown columns delivered, so a caller may clip.
TEST(PicReader, DeliversTheShownColumnsOfEachStoredRow) {
  const Decoded decoded = DecodePic(DataPath("pic-4x2.pic"), {2, 0});
  ASSERT_EQ(decoded.ExitCode, 0) << decoded.Error;
  EXPECT_EQ(decoded.Pixels,
            Rows({Row(0, {{1, 2, 3}, {4, 5, 6}}), Row(1, {{13, 14, 15}, {16, 17, 18}})}));
}

TEST(PicReader, ConvertsTheHeaderTextsAsTheRunTimeLibraryDoes) {
  struct Case {
    std::string header;
    uint16_t width, height;
  } cases[] = {
      {"640 480\n", 640, 480},
      {"640  480\n", 640, 480},    // the blank in front of 480 is skipped
      {"640 480\r\n", 640, 0},     // the carriage return spoils the height
      {"+640 -1\n", 640, 65535},   // a sign; the low 16 bits of -1
      {"70000 480\n", 4464, 480},  // the low 16 bits of 70,000
      {"$280 $1e0\n", 640, 480},   // a dollar sign selects hexadecimal digits
      {"$ 12x\n", 0, 0},           // no digits; another character
      {" 640 480\n", 0, 0},        // the width text is empty, the height text "640 480"
      {"2147483647 -2147483648\n", 65535, 0},
      {"2147483648 $80000000\n", 0, 0},  // overflow
      {"0640 1e3\n", 640, 0},
      {std::string(254, '0') + "7 " + std::string(255, ' ') + "\n", 7, 0},  // 255 characters
      {std::string(255, '0') + "7 9\n", 0, 9},  // 256 characters: read on, and 0
  };
  MemoryFiles files;
  for (const Case& c : cases) {
    const std::string path = files.Write("header.pic", c.header);
    StartLikeTheViewer();
    ImageSize size;
    const int code = RunProgram([&] {
      PicOpen(path);
      PicStart(size);
      PicClose();
    });
    EXPECT_EQ(code, 0) << c.header << TestDouble.Error;
    EXPECT_EQ(size.Width, c.width) << c.header;
    EXPECT_EQ(size.Height, c.height) << c.header;
  }
}

TEST(PicReader, AFileThatEndsTooSoonEndsWithError100) {
  struct Case {
    const char* file;
    size_t pixelsBefore;
  } cases[] = {
      {"pic-no-space.pic", 0},
      {"pic-no-line-feed.pic", 0},
      {"pic-truncated-in-row.pic", 4},
  };
  for (const Case& c : cases) {
    const std::string path = DataPath(c.file);
    const Decoded decoded = DecodePic(path);
    EXPECT_EQ(decoded.ExitCode, 100) << c.file;
    EXPECT_EQ(decoded.Error, ShortRead(path)) << c.file;
    EXPECT_EQ(decoded.Pixels.size(), c.pixelsBefore) << c.file;
  }
}

TEST(PicReader, TakesTheWidestRows) {
  MemoryFiles files;
  std::string file = "65535 2\n";
  for (uint32_t i = 0; i < 2u * 65535; ++i)
    file += std::string{char(i), char(i >> 8), char(i >> 16)};
  const Decoded decoded = DecodePic(files.Write("wide.pic", file));
  ASSERT_EQ(decoded.ExitCode, 0) << decoded.Error;
  ASSERT_EQ(decoded.Pixels.size(), 2u * 65535);
  EXPECT_EQ(decoded.Pixels[65534], (Pixel{65534, 0, 0xFE, 0xFF, 0}));
  EXPECT_EQ(decoded.Pixels[65535], (Pixel{0, 1, 0xFF, 0xFF, 0}));
  EXPECT_EQ(decoded.Pixels[131069], (Pixel{65534, 1, 0xFD, 0xFF, 1}));
}

}  // namespace
