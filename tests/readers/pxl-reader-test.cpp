// The Pixel pxl reader: the fixed 512 × 480 picture and the short reads.
#include "readers/pxl-reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/reader-test-support.h"

namespace {

using namespace readers_test;

// The term 7 * i alone repeats every 256 bytes, so rows, 1536 bytes apart, would all be alike; i /
// 251 makes byte 1536 a 6 where byte 0 is 0.
uint8_t FileByte(uint32_t i) {
  return uint8_t(i * 7 + i / 251);
}

std::string PxlBytes(uint32_t size) {
  std::string bytes(size, '\0');
  for (uint32_t i = 0; i < size; ++i) bytes[i] = char(FileByte(i));
  return bytes;
}

TEST(PxlReader, DeliversTheWholePictureFromItsBytes) {
  MemoryFiles files;
  // A longer file is read only as far as the picture goes.
  for (const uint32_t size : {737280u, 737280u + 5000u}) {
    const Decoded decoded = DecodePxl(files.Write("full.pxl", PxlBytes(size)));
    ASSERT_EQ(decoded.ExitCode, 0) << decoded.Error;
    EXPECT_EQ(decoded.Width, 512);
    EXPECT_EQ(decoded.Height, 480);
    ASSERT_EQ(decoded.Pixels.size(), 245760u);
    for (uint32_t i = 0; i < decoded.Pixels.size(); ++i) {
      // Pixels come row by row with red, green and blue side by side: pixel 513 is column 1 of row
      // 1, from bytes 1539 to 1541.
      const Pixel expected{uint16_t(i % 512), uint16_t(i / 512), FileByte(3 * i),
                           FileByte(3 * i + 1), FileByte(3 * i + 2)};
      ASSERT_EQ(decoded.Pixels[i], expected) << i;
    }
  }
}

TEST(PxlReader, AShortFileEndsWithError100AtTheRowItCannotRead) {
  MemoryFiles files;
  struct Case {
    uint32_t size;
    // A row of 1536 bytes gives pixels only when it is whole: 4618 bytes give three rows, and
    // 737279, one byte short, lose all of row 479.
    size_t pixelsBefore;
  } cases[] = {{0, 0}, {1000, 0}, {1536 * 3 + 10, 512 * 3}, {737279, 512 * 479}};
  for (const Case& c : cases) {
    const std::string path = files.Write("short.pxl", PxlBytes(c.size));
    const Decoded decoded = DecodePxl(path);
    EXPECT_EQ(decoded.ExitCode, 100) << c.size;
    EXPECT_EQ(decoded.Error, ShortRead(path)) << c.size;
    EXPECT_EQ(decoded.Pixels.size(), c.pixelsBefore) << c.size;
  }
}

}  // namespace
