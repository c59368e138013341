// The Targa reader on hand-made files: decoding of every type and depth, colour maps, packets,
// interleave, origin and clipping, the messages and the short reads.
#include "readers/targa-reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/reader-test-support.h"

namespace {

using namespace readers_test;

// Four-way interleave of 8 rows: stored row r (values 10 r, 10 r + 1) goes to picture row
// 0, 4, 1, 5, 2, 6, 3, 7.
std::vector<Pixel> StoredRowsAsPictureRows(std::initializer_list<std::pair<int, int>> rows) {
  std::vector<Pixel> pixels;
  for (const auto& [stored, picture] : rows) {
    const auto row = GreyRow(uint16_t(picture), {uint8_t(10 * stored), uint8_t(10 * stored + 1)});
    pixels.insert(pixels.end(), row.begin(), row.end());
  }
  return pixels;
}

TEST(TargaReader, DeliversEveryTypeAndDepthAsStored) {
  struct Case {
    const char* file;
    Shown shown;
    std::vector<Pixel> pixels;
  } cases[] = {
      {"rgb24-2x2-top-first.tga",
       {},
       Rows({Row(0, {{1, 2, 3}, {4, 5, 6}}), Row(1, {{7, 8, 9}, {10, 11, 12}})})},
      {"rgb24-2x2-bottom-first.tga",
       {},
       Rows({Row(1, {{1, 2, 3}, {4, 5, 6}}), Row(0, {{7, 8, 9}, {10, 11, 12}})})},
      {"rgb32-fourth-byte-ignored.tga", {}, Row(0, {{1, 2, 3}, {4, 5, 6}})},
      {"rgb16-five-bits-per-channel.tga",
       {},
       Row(0, {{31, 0, 31}, {0, 31, 0}, {0, 0, 0}, {31, 31, 31}})},
      {"grey-depth-16-one-byte-per-pixel.tga", {}, GreyRow(0, {10, 20, 30, 40})},
      {"id-field-255-bytes.tga", {}, GreyRow(0, {7, 9})},
      // A true-colour file ignores its announced map: the map's bytes are its pixels.
      {"rgb24-announced-map-not-skipped.tga", {}, Row(0, {{1, 2, 3}, {4, 5, 6}})},
      // Indices 4 and 8 find entries that the file never stored: black.
      {"map-first-index-5.tga",
       {},
       Row(0, {{0, 0, 0}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0, 0, 0}})},
      {"map-16-bit-entries.tga",
       {},
       Row(0, {{31, 0, 0}, {0, 31, 0}, {0, 0, 31}, {0, 0, 0}, {31, 31, 31}})},
      {"map-8-bit-entries.tga", {}, GreyRow(0, {0x80, 0x40})},
      {"map-32-bit-entries.tga", {}, Row(0, {{0x50, 0x60, 0x70}, {0x10, 0x20, 0x30}})},
      // Entries 16,385 and 16,386 are dropped; indices past 16,384 give black.
      {"map-entries-past-16384.tga", {}, Row(0, {{1, 1, 1}, {2, 2, 2}, {0, 0, 0}, {0, 0, 0}})},
      {"map-index-wraps-at-16-bits.tga", {}, Row(0, {{1, 2, 3}, {4, 5, 6}})},
      {"map-length-0-entry-size-12.tga", {}, Row(0, {{0, 0, 0}, {0, 0, 0}})},
      {"rle-map-16-bit-indices.tga", {}, Row(0, {{40, 50, 60}, {10, 20, 30}, {40, 50, 60}})},
      {"rle-packet-crosses-row.tga",
       {},
       Rows({Row(0, {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}),
             Row(1, {{4, 5, 6}, {7, 8, 9}, {10, 11, 12}}),
             Row(2, {{13, 14, 15}, {13, 14, 15}, {13, 14, 15}}),
             Row(3, {{13, 14, 15}, {13, 14, 15}, {13, 14, 15}})})},
      {"rle-rgb32-raw-packet-crosses-row.tga",
       {},
       Rows({Row(0, {{1, 2, 3}}), Row(1, {{5, 6, 7}})})},
      {"rle-run-through-dropped-rows.tga",
       {},
       Rows({GreyRow(3, {1, 2}), GreyRow(2, {3, 50}), GreyRow(1, {50, 50}), GreyRow(0, {50, 60})})},
      {"rle-run-through-dropped-rows.tga",
       {0, 2},
       Rows({GreyRow(1, {50, 50}), GreyRow(0, {50, 60})})},
      {"interleave-four-way-8-rows.tga",
       {},
       StoredRowsAsPictureRows({{0, 0}, {1, 4}, {2, 1}, {3, 5}, {4, 2}, {5, 6}, {6, 3}, {7, 7}})},
      // Stored rows 1, 3 and 5 map to picture rows 4 to 6 and are read and dropped.
      {"interleave-four-way-8-rows.tga",
       {0, 4},
       StoredRowsAsPictureRows({{0, 0}, {2, 1}, {4, 2}, {6, 3}})},
      {"interleave-four-way-8-rows-bottom-first.tga",
       {},
       StoredRowsAsPictureRows({{0, 7}, {1, 3}, {2, 6}, {3, 2}, {4, 5}, {5, 1}, {6, 4}, {7, 0}})},
      {"interleave-two-way-6-rows.tga",
       {},
       StoredRowsAsPictureRows({{0, 0}, {1, 2}, {2, 4}, {3, 1}, {4, 3}, {5, 5}})},
      {"interleave-code-3-as-none.tga", {}, StoredRowsAsPictureRows({{0, 0}, {1, 1}, {2, 2}})},
      // Bottom row first, shown height 4 of 6: stored rows 0 and 1 are read and dropped.
      {"grey-6-rows-bottom-first.tga",
       {0, 4},
       StoredRowsAsPictureRows({{2, 3}, {3, 2}, {4, 1}, {5, 0}})},
      // Top row first: the rows past the shown height are never read, so their absence is not
      // noticed.
      {"grey-6-rows-only-4-stored.tga",
       {0, 4},
       StoredRowsAsPictureRows({{0, 0}, {1, 1}, {2, 2}, {3, 3}})},
  };
  for (const Case& c : cases) {
    const Decoded decoded = DecodeTarga(DataPath(c.file), c.shown);
    EXPECT_EQ(decoded.ExitCode, 0) << c.file << ": " << decoded.Error;
    EXPECT_EQ(decoded.Pixels, c.pixels) << c.file << " shown height " << c.shown.Height;
  }
}

TEST(TargaReader, DeliversTheShownColumnsOfEachStoredRow) {
  const Decoded decoded = DecodeTarga(DataPath("grey-800-wide.tga"), {640, 0});
  ASSERT_EQ(decoded.ExitCode, 0) << decoded.Error;
  ASSERT_EQ(decoded.Pixels.size(), 2u * 640);
  for (uint32_t i = 0; i < decoded.Pixels.size(); ++i) {
    const Pixel& p = decoded.Pixels[i];
    const uint16_t x = uint16_t(i % 640), y = uint16_t(i / 640);
    const uint8_t value = uint8_t(100 * y + x);
    ASSERT_EQ(p, (Pixel{x, y, value, value, value})) << i;
  }
}

// No width is refused, and a row's read is never cut to the 16-bit product of width and pixel
// size (65,535 × 4 would wrap to 65,532).
TEST(TargaReader, TakesTheWidestRowsInBothCodings) {
  MemoryFiles files;
  const uint16_t width = 65535;
  std::string plain = TgaHeaderBytes({.Width = width, .Height = 2, .PixelDepth = 32});
  std::string packed =
      TgaHeaderBytes({.ImageType = 10, .Width = width, .Height = 2, .PixelDepth = 32});
  for (int row = 0; row < 2; ++row) {
    for (uint32_t c = 0; c < width; ++c) {
      plain += std::string{char(row), char(c), char(c >> 8), '\xAA'};
    }
  }
  // Run packets of 128 pixels over both rows, the one that reaches past row 0 running on into
  // row 1; each run's value names the pixel it starts at.
  for (uint32_t done = 0; done < 2u * width; done += 128) {
    const uint32_t left = 2u * width - done;
    const uint8_t count = uint8_t(left < 128 ? left : 128);
    packed +=
        std::string{char(0x80 | (count - 1)), char(done / width), char(done >> 7), '\0', '\x55'};
  }
  const std::string plainPath = files.Write("wide.tga", plain);
  const std::string packedPath = files.Write("wide-rle.tga", packed);

  Decoded decoded = DecodeTarga(plainPath);
  ASSERT_EQ(decoded.ExitCode, 0) << decoded.Error;
  ASSERT_EQ(decoded.Pixels.size(), 2u * width);
  EXPECT_EQ(decoded.Pixels[width - 1], (Pixel{65534, 0, 0, 0xFE, 0xFF}));
  EXPECT_EQ(decoded.Pixels[width], (Pixel{0, 1, 1, 0, 0}));
  EXPECT_EQ(decoded.Pixels[2 * width - 1], (Pixel{65534, 1, 1, 0xFE, 0xFF}));

  // Shown 640 columns of the same rows: the rest of each row is passed over.
  decoded = DecodeTarga(plainPath, {640, 0});
  ASSERT_EQ(decoded.ExitCode, 0) << decoded.Error;
  EXPECT_EQ(decoded.Pixels[640], (Pixel{0, 1, 1, 0, 0}));

  decoded = DecodeTarga(packedPath);
  ASSERT_EQ(decoded.ExitCode, 0) << decoded.Error;
  ASSERT_EQ(decoded.Pixels.size(), 2u * width);
  for (const uint32_t i : {0u, 127u, 128u, 65534u, 65535u, 65536u, 131069u}) {
    const uint32_t run = i / 128;
    const uint32_t done = run * 128;
    const Pixel expected{uint16_t(i % width), uint16_t(i / width), uint8_t(done / width),
                         uint8_t(done >> 7), 0};
    EXPECT_EQ(decoded.Pixels[i], expected) << i;
  }
}

// A stored row's picture row is known before it is read: the uncompressed rows that are not
// shown and the columns past the shown ones are passed over unread, so what a clipped picture
// costs follows its shown part. Run-length rows are decoded all the same.
TEST(TargaReader, PassesOverTheRowsAndColumnsThatAreNotShown) {
  MemoryFiles files;
  const uint16_t width = 512, height = 4096;
  // Stored row r holds (r, column, r >> 8) in each pixel; bottom row first.
  std::string bottomFirst = TgaHeaderBytes({.Width = width, .Height = height, .Descriptor = 0});
  for (uint32_t r = 0; r < height; ++r) {
    for (uint32_t c = 0; c < width; ++c) bottomFirst += std::string{char(r), char(c), char(r >> 8)};
  }
  const std::string tall = files.Write("tall.tga", bottomFirst);
  const Decoded decoded = DecodeTarga(tall, {512, 480});
  ASSERT_EQ(decoded.ExitCode, 0) << decoded.Error;
  ASSERT_EQ(decoded.Pixels.size(), 512u * 480);
  // Rows come in stored order: first stored row 3616, picture row 479; last stored row 4095,
  // picture row 0.
  EXPECT_EQ(decoded.Pixels[0], (Pixel{0, 479, uint8_t(3616), 0, uint8_t(3616 >> 8)}));
  EXPECT_EQ(decoded.Pixels[512 * 479 + 7], (Pixel{7, 0, 0xFF, 7, 0x0F}));
  EXPECT_LT(TestDouble.MemoryBytesRead, 3u * 512 * 480 + 2 * 65536) << "of " << bottomFirst.size();

  // A file that ends within the rows passed over ends with error 100 before any pixel.
  const std::string cut = files.Write("cut.tga", bottomFirst.substr(0, 18 + 3 * 512 * 3000));
  const Decoded short_ = DecodeTarga(cut, {512, 480});
  EXPECT_EQ(short_.ExitCode, 100);
  EXPECT_EQ(short_.Error, ShortRead(cut));
  EXPECT_TRUE(short_.Pixels.empty());

  // Of rows far wider than the shown part, only the shown columns are read.
  std::string wide = TgaHeaderBytes({.Width = 65535, .Height = 3});
  for (uint32_t r = 0; r < 3; ++r) {
    for (uint32_t c = 0; c < 65535; ++c) wide += std::string{char(r), char(c), char(c >> 8)};
  }
  const Decoded narrow = DecodeTarga(files.Write("wide.tga", wide), {512, 3});
  ASSERT_EQ(narrow.ExitCode, 0) << narrow.Error;
  EXPECT_EQ(narrow.Pixels[512 * 2 + 511], (Pixel{511, 2, 2, 0xFF, 1}));
  EXPECT_LT(TestDouble.MemoryBytesRead, wide.size() / 2);
}

TEST(TargaReader, EndsWithTheMessageOfAnUnacceptedFileBeforeAnyPixel) {
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"map-entry-size-12.tga", "illegal color map entry size: 12"},
      {"map-depth-24.tga", "illegal pixel size: 24"},
      {"rle-map-depth-24.tga", "illegal pixel size: 24"},
      {"rgb-depth-8.tga", "illegal pixel size: 8"},
      {"rle-rgb-depth-8.tga", "illegal pixel size: 8"},
      {"type-32.tga", "targa format 32 not supported"},
      {"type-7.tga", "targa format 7 not supported"},
  };
  for (const Case& c : cases) {
    const Decoded decoded = DecodeTarga(DataPath(c.file));
    EXPECT_EQ(decoded.ExitCode, kFatalExitCode) << c.file;
    EXPECT_EQ(decoded.Error, std::string("Pictor: ") + c.message + "\n") << c.file;
    EXPECT_TRUE(decoded.Pixels.empty()) << c.file;
  }
}

TEST(TargaReader, AFileThatEndsTooSoonEndsWithError100WhereItEnds) {
  struct Case {
    const char* file;
    size_t pixelsBefore;
  } cases[] = {
      {"truncated-in-header.tga", 0},
      {"truncated-in-id-field.tga", 0},
      {"truncated-in-colour-map.tga", 0},
      {"truncated-in-row.tga", 2},
      {"truncated-in-packet.tga", 2},
      {"truncated-after-packet-header.tga", 2},
      // Picture rows 1 to 3 get no stored row; the reader looks for them past the last one.
      {"interleave-four-way-7-rows.tga", 8},
  };
  for (const Case& c : cases) {
    const std::string path = DataPath(c.file);
    const Decoded decoded = DecodeTarga(path);
    EXPECT_EQ(decoded.ExitCode, 100) << c.file;
    EXPECT_EQ(decoded.Error, ShortRead(path)) << c.file;
    EXPECT_EQ(decoded.Pixels.size(), c.pixelsBefore) << c.file;
  }
}

TEST(TargaReader, AColourMappedFileWithoutTheMapBlockEndsWithAMessage) {
  for (const char* file :
       {"map-first-index-5.tga", "map-length-0-entry-size-12.tga", "rle-map-16-bit-indices.tga"}) {
    ResetTestDouble();
    TestDouble.ExecutablePath = kViewerPath;
    TestDouble.FailAllocationsOver = 1000;
    InitDisplay();
    StartProgramIdentity();
    ResetViewState();
    ASSERT_EQ(ViewState.ColourMap, nullptr);
    const Decoded decoded = RunTarga(DataPath(file));
    EXPECT_EQ(decoded.ExitCode, kFatalExitCode) << file;
    EXPECT_EQ(decoded.Error, "Pictor: not enough memory for the color map\n") << file;
  }
  // Files without a map do not need the block.
  const Decoded decoded = RunTarga(DataPath("rgb24-2x2-top-first.tga"));
  EXPECT_EQ(decoded.ExitCode, 0) << decoded.Error;
  EXPECT_EQ(decoded.Pixels.size(), 4u);
}

TEST(TargaReader, ReadsTheHeaderFieldsAgainFromByteZeroEveryTime) {
  MemoryFiles files;
  const std::string path = files.Write("fields.tga", TgaHeaderBytes({.IdLength = 3,
                                                                     .MapType = 7,
                                                                     .ImageType = 3,
                                                                     .MapFirst = 0x1234,
                                                                     .MapLength = 0xFEDC,
                                                                     .MapEntrySize = 12,
                                                                     .OriginX = 0x9ABC,
                                                                     .OriginY = 0x0102,
                                                                     .Width = 2,
                                                                     .Height = 1,
                                                                     .PixelDepth = 8,
                                                                     .Descriptor = 0x28}) +
                                                         "abc" + "\x05\x06");
  StartLikeTheViewer();
  TgaHeader first, second;
  std::vector<Pixel> pixels;
  const int code = RunProgram([&] {
    TgaOpen(path);
    TgaReadHeader(first);
    PlaceShownPart(first.Width, first.Height, {});
    Pixel p;
    TgaNextPixel(p.X, p.Y, p.Red, p.Green, p.Blue);  // half a row read, then start again
    TgaReadHeader(second);
    for (int i = 0; i < 2; ++i) {
      TgaNextPixel(p.X, p.Y, p.Red, p.Green, p.Blue);
      pixels.push_back(p);
    }
    TgaClose();
  });
  ASSERT_EQ(code, 0) << TestDouble.Error;
  for (const TgaHeader* h : {&first, &second}) {
    EXPECT_EQ(h->IdLength, 3);
    EXPECT_EQ(h->MapType, 7);
    EXPECT_EQ(h->ImageType, 3);
    EXPECT_EQ(h->MapFirst, 0x1234);
    EXPECT_EQ(h->MapLength, 0xFEDC);
    EXPECT_EQ(h->MapEntrySize, 12);
    EXPECT_EQ(h->OriginX, 0x9ABC);
    EXPECT_EQ(h->OriginY, 0x0102);
    EXPECT_EQ(h->Width, 2);
    EXPECT_EQ(h->Height, 1);
    EXPECT_EQ(h->PixelDepth, 8);
    EXPECT_EQ(h->Descriptor, 0x28);
  }
  EXPECT_EQ(pixels, GreyRow(0, {5, 6}));
}

TEST(TargaReader, FailedOpenAndCloseEndWithTheirErrorNumbers) {
  StartLikeTheViewer();
  EXPECT_EQ(RunProgram([] { TgaOpen("no-such-file.tga"); }), ENOENT);
  EXPECT_EQ(TestDouble.Error,
            "run-time I/O error 2 (No such file or directory) on \"no-such-file.tga\"\n");
  // Closing a file that is not open.
  StartLikeTheViewer();
  EXPECT_EQ(RunProgram([] {
              TgaOpen(DataPath("rgb24-2x2-top-first.tga"));
              TgaClose();
              TgaClose();
            }),
            EBADF);
}

}  // namespace
