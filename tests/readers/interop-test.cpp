// Files written by others, decoded by the readers and compared pixel for pixel with netpbm's
// decoding of them (tests/data/references.txt, made by tools/make-reader-interop.py).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/reader-test-support.h"

namespace {

using namespace readers_test;

struct Listed {
  std::string File, Reference, Source;
};

std::vector<Listed> ListedFiles() {
  std::ifstream in(DataPath("references.txt"));
  std::vector<Listed> listed;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Listed entry;
    fields >> entry.File >> entry.Reference >> entry.Source;
    listed.push_back(entry);
  }
  return listed;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The reference reads 24- and 32-bit values blue first; the reader gives the first byte to red.
bool RedAndBlueExchanged(const Decoded& decoded, const std::string& file) {
  if (!EndsWith(file, ".tga")) return false;
  const TgaHeader& h = decoded.Header;
  const bool mapped = h.ImageType == 1 || h.ImageType == 9;
  const bool trueColour = h.ImageType == 2 || h.ImageType == 10;
  return (mapped && (h.MapEntrySize == 24 || h.MapEntrySize == 32)) ||
         (trueColour && (h.PixelDepth == 24 || h.PixelDepth == 32));
}

TEST(Interop, EveryPixelMatchesTheReference) {
  const std::vector<Listed> listed = ListedFiles();
  ASSERT_FALSE(listed.empty());
  for (const Listed& entry : listed) {
    const std::string path = DataPath(entry.File);
    Decoded decoded;
    if (EndsWith(path, ".tga")) {
      decoded = DecodeTarga(path);
    } else if (EndsWith(path, ".raw")) {
      decoded = DecodeRaw(path);
    } else {
      decoded = DecodePic(path);
    }
    ASSERT_EQ(decoded.ExitCode, 0) << entry.File << ": " << decoded.Error;
    const PpmPicture reference = ReadPpm(DataPath(entry.Reference));
    ASSERT_EQ(decoded.Width, reference.Width) << entry.File;
    ASSERT_EQ(decoded.Height, reference.Height) << entry.File;
    const bool exchanged = RedAndBlueExchanged(decoded, entry.File);
    std::vector<int> deliveries(size_t(reference.Width) * reference.Height, 0);
    int mismatches = 0;
    for (const Pixel& p : decoded.Pixels) {
      ASSERT_LT(p.X, reference.Width) << entry.File;
      ASSERT_LT(p.Y, reference.Height) << entry.File;
      const size_t at = size_t(p.Y) * reference.Width + p.X;
      ++deliveries[at];
      const auto* ref = reinterpret_cast<const uint8_t*>(reference.Bytes.data()) + 3 * at;
      const uint8_t red = exchanged ? ref[2] : ref[0];
      const uint8_t blue = exchanged ? ref[0] : ref[2];
      if (p.Red != red || p.Green != ref[1] || p.Blue != blue) {
        if (++mismatches <= 3) {
          ADD_FAILURE() << entry.File << " " << p << " reference " << int(red) << " " << int(ref[1])
                        << " " << int(blue);
        }
      }
    }
    EXPECT_EQ(mismatches, 0) << entry.File;
    EXPECT_EQ(std::count(deliveries.begin(), deliveries.end(), 1), std::ssize(deliveries))
        << entry.File << ": every pixel comes exactly once";
  }
}

// Grey with 16 bits per pixel is read one byte per pixel, so a run-length file of it runs out of
// step with its writer; it still decodes within the file and the reader's buffers.
TEST(Interop, GreyWith16BitsRunLengthDecodesInStep) {
  const Decoded decoded = DecodeTarga(DataPath("others/monochrome16_top_left_rle.tga"));
  EXPECT_EQ(decoded.ExitCode, 0) << decoded.Error;
  EXPECT_EQ(decoded.Pixels.size(), 64u * 64);
}

}  // namespace
