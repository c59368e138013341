// The QRT raw reader: line records in any order, dropped and repeated line numbers, clipping and
// the short reads.
#include "readers/raw-reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/reader-test-support.h"

namespace {

using namespace readers_test;

// The fixtures' record for line n holds red 10 n + column, green 100 more, blue 200 more.
std::vector<Pixel> LineRow(uint16_t y, uint16_t line, uint16_t width = 2) {
  std::vector<Pixel> row;
  for (uint16_t x = 0; x < width; ++x) {
    const uint8_t red = uint8_t(10 * line + x);
    row.push_back({x, y, red, uint8_t(red + 100), uint8_t(red + 200)});
  }
  return row;
}

TEST(RawReader, DeliversEachRecordAtItsLineNumber) {
  struct Case {
    const char* file;
    Shown shown;
    std::vector<Pixel> pixels;
  } cases[] = {
      {"raw-2x2-line-order.raw", {}, Rows({LineRow(0, 0), LineRow(1, 1)})},
      {"raw-2x2-line-1-first.raw", {}, Rows({LineRow(1, 1), LineRow(0, 0)})},
      // Line 500 is read whole and dropped; line 4 follows without a gap.
      {"raw-line-500-between-3-and-4.raw",
       {},
       Rows({LineRow(0, 0), LineRow(1, 1), LineRow(2, 2), LineRow(3, 3), LineRow(4, 4),
             LineRow(5, 5)})},
      {"raw-line-2-twice.raw", {}, Rows({LineRow(0, 0), LineRow(2, 2), LineRow(2, 2)})},
      // A shown height of 2 of 3: the missing third record is never looked for.
      {"raw-fewer-records-than-rows.raw", {0, 2}, Rows({LineRow(0, 0), LineRow(1, 1)})},
      // Records numbered 2 and up are dropped, and only two more are asked for.
      {"raw-line-500-between-3-and-4.raw", {1, 2}, Rows({LineRow(0, 0, 1), LineRow(1, 1, 1)})},
  };
  for (const Case& c : cases) {
    const Decoded decoded = DecodeRaw(DataPath(c.file), c.shown);
    EXPECT_EQ(decoded.ExitCode, 0) << c.file << ": " << decoded.Error;
    EXPECT_EQ(decoded.Pixels, c.pixels) << c.file;
  }
  const Decoded decoded = DecodeRaw(DataPath("raw-line-500-between-3-and-4.raw"));
  EXPECT_EQ(decoded.Width, 2);
  EXPECT_EQ(decoded.Height, 6);
}

TEST(RawReader, AFileThatRunsOutOfRecordsEndsWithError100) {
  struct Case {
    const char* file;
    size_t pixelsBefore;
  } cases[] = {
      {"raw-truncated-in-size.raw", 0},
      {"raw-truncated-in-record.raw", 2},
      {"raw-fewer-records-than-rows.raw", 4},
  };
  for (const Case& c : cases) {
    const std::string path = DataPath(c.file);
    const Decoded decoded = DecodeRaw(path);
    EXPECT_EQ(decoded.ExitCode, 100) << c.file;
    EXPECT_EQ(decoded.Error, ShortRead(path)) << c.file;
    EXPECT_EQ(decoded.Pixels.size(), c.pixelsBefore) << c.file;
  }
}

// Planes of every 16-bit width: 800 with 640 shown, 65,535.
TEST(RawReader, DeliversTheShownColumnsOfEveryPlane) {
  MemoryFiles files;
  for (const uint16_t width : {800, 65535}) {
    std::string file = Le16({width, 2});
    for (uint16_t line = 0; line < 2; ++line) {
      file += Le16({line});
      for (int plane = 0; plane < 3; ++plane) {
        for (uint32_t c = 0; c < width; ++c) file += char(c + 7 * plane + 50 * line);
      }
    }
    const std::string path = files.Write("wide.raw", file);
    const uint16_t shown = width == 800 ? 640 : width;
    const Decoded decoded = DecodeRaw(path, {shown, 0});
    ASSERT_EQ(decoded.ExitCode, 0) << decoded.Error;
    ASSERT_EQ(decoded.Pixels.size(), 2u * shown);
    for (const uint32_t i : {0u, shown - 1u, uint32_t{shown}, 2u * shown - 1}) {
      const uint16_t x = uint16_t(i % shown), y = uint16_t(i / shown);
      const uint8_t red = uint8_t(x + 50 * y);
      EXPECT_EQ(decoded.Pixels[i], (Pixel{x, y, red, uint8_t(red + 7), uint8_t(red + 14)}))
          << width << " " << i;
    }
  }
}

// A record's line number comes before its planes: the planes of a record that is dropped, and
// the columns past the shown ones, are passed over unread.
TEST(RawReader, PassesOverDroppedRecordsAndUnshownColumns) {
  MemoryFiles files;
  const uint16_t width = 60000;
  std::string file = Le16({width, 3});
  for (const uint16_t line : {7, 0, 9, 1}) {  // 7 and 9 lie past the shown height of 2
    file += Le16({line});
    for (int plane = 0; plane < 3; ++plane) {
      for (uint32_t c = 0; c < width; ++c) file += char(c + 7 * plane + 50 * line);
    }
  }
  const Decoded decoded = DecodeRaw(files.Write("tall.raw", file), {100, 2});
  ASSERT_EQ(decoded.ExitCode, 0) << decoded.Error;
  ASSERT_EQ(decoded.Pixels.size(), 200u);
  EXPECT_EQ(decoded.Pixels[0], (Pixel{0, 0, 0, 7, 14}));
  EXPECT_EQ(decoded.Pixels[199], (Pixel{99, 1, 149, 156, 163}));
  EXPECT_LT(TestDouble.MemoryBytesRead, 6u * 65536) << "of " << file.size();
}

}  // namespace
