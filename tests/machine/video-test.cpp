// The picture that the board's and the VGA's video output show after the driver's writes.
#include "machine/video-output.h"

#include "display/palette.h"
#include "display/pixel-access.h"
#include "machine/vga.h"
#include "tests/support/board-fixture.h"

namespace {

using Video = BoardTest;

// The defaulted equality lets EXPECT_EQ compare whole pixels, and GoogleTest finds PrintTo by
// argument-dependent lookup, so a failed check prints the three channels as numbers.
struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};
void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

// Rows lie one after another without padding, 3 bytes a pixel: in a 640 wide frame (5, 1) starts
// at byte (640 + 5) * 3 = 1935. Nothing checks the range, so the frame must be decoded first and x
// and y must lie inside it.
Rgb At(const VideoFrame& frame, unsigned x, unsigned y) {
  const uint8_t* p = &frame.Rgb[(size_t(y) * frame.Width + x) * 3];
  return {p[0], p[1], p[2]};
}

TEST_F(Video, TextModeShowsNoPicture) {
  VideoFrame frame;
  EXPECT_EQ(DecodeVideo(frame), VideoSource::Text);
  // Going through a board mode first makes the second check about the return to text, not about
  // the state at the start.
  SetMode(4);
  SetMode(1);
  EXPECT_EQ(DecodeVideo(frame), VideoSource::Text);
}

TEST_F(Video, TheShownSourceAndItsSizeComeWithoutADecode) {
  // Both start at 1, so the zeros below show that the call itself writes them.
  uint16_t width = 1, height = 1;
  EXPECT_EQ(ShownVideoSource(width, height), VideoSource::Text);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  const struct {
    DisplayMode mode;
    VideoSource source;
    uint16_t width, height;
  } cases[] = {{0, VideoSource::Vga, 320, 200},   {2, VideoSource::Board, 640, 480},
               {3, VideoSource::Board, 640, 480}, {4, VideoSource::Board, 512, 480},
               {5, VideoSource::Board, 800, 600}, {6, VideoSource::Board, 1024, 768},
               {1, VideoSource::Text, 0, 0}};
  // No reset between turns: each mode is entered from the one before, and text comes last, so its
  // zeros must replace the 1024 x 768 of mode 6.
  for (const auto& c : cases) {
    SetMode(c.mode);
    EXPECT_EQ(ShownVideoSource(width, height), c.source) << int(c.mode);
    EXPECT_EQ(width, c.width) << int(c.mode);
    EXPECT_EQ(height, c.height) << int(c.mode);
    if (c.source == VideoSource::Text) continue;
    VideoFrame frame;
    DecodeVideo(frame);
    EXPECT_EQ(frame.Width, c.width) << int(c.mode);
    EXPECT_EQ(frame.Height, c.height) << int(c.mode);
  }
}

TEST_F(Video, ModeFourShowsItsThreeBytesAsRedGreenBlue) {
  SetMode(4);
  ClearScreen();
  PutPixel(0, 0, 255, 0, 0);
  // The last pixel of 512 x 480: a wrong width or row pitch would move it.
  PutPixel(511, 479, 0x12, 0x34, 0x56);
  BeginRow(100, 300);
  PutNextPixel(1, 2, 3);
  PutNextPixel(4, 5, 6);
  EndRow();
  VideoFrame frame;
  ASSERT_EQ(DecodeVideo(frame), VideoSource::Board);
  EXPECT_EQ(frame.Width, 512);
  EXPECT_EQ(frame.Height, 480);
  EXPECT_EQ(At(frame, 0, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(frame, 1, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(At(frame, 511, 479), (Rgb{0x12, 0x34, 0x56}));
  EXPECT_EQ(At(frame, 100, 300), (Rgb{1, 2, 3}));
  EXPECT_EQ(At(frame, 101, 300), (Rgb{4, 5, 6}));
}

TEST_F(Video, ModeThreeWidensItsFiveBitChannels) {
  // No clear follows the switch to mode 3; the black expected at (320, 240) has only this clear in
  // mode 4 before it.
  SetMode(4);
  ClearScreen();
  SetMode(3);
  PutPixel(0, 0, 31, 0, 0);
  // Expected widening repeats the top bits below the five: 16 gives 128 + 4 = 132, 1 gives 8 + 0 =
  // 8, and 31 gives 248 + 7 = 255.
  PutPixel(639, 479, 16, 1, 31);
  VideoFrame frame;
  ASSERT_EQ(DecodeVideo(frame), VideoSource::Board);
  EXPECT_EQ(frame.Width, 640);
  EXPECT_EQ(frame.Height, 480);
  EXPECT_EQ(At(frame, 0, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(frame, 639, 479), (Rgb{132, 8, 255}));
  EXPECT_EQ(At(frame, 320, 240), (Rgb{0, 0, 0}));
}

TEST_F(Video, EightBitModesShowThroughThePalette) {
  struct Case {
    DisplayMode mode;
    uint16_t width, height;
  } cases[] = {{2, 640, 480}, {5, 800, 600}, {6, 1024, 768}, {7, 1024, 768}};
  for (const Case& c : cases) {
    // Without the reset, entry 7 as set in one mode could carry over into the next.
    ResetTestDouble();
    SetMode(c.mode);
    ClearScreen();
    PutPixel(5, 1, 255, 0, 0);  // an odd row: in mode 6 it is in the second field
    PutPixel(6, 1, 7, 0, 0);
    // Set after the pixel is written, so the colour must be looked up at the decode. Six bits
    // widen to eight: 63 gives 255, 32 gives 128 + 2 = 130.
    SetColourRegister(7, 63, 0, 32);
    VideoFrame frame;
    ASSERT_EQ(DecodeVideo(frame), VideoSource::Board) << int(c.mode);
    EXPECT_EQ(frame.Width, c.width) << int(c.mode);
    EXPECT_EQ(frame.Height, c.height) << int(c.mode);
    EXPECT_EQ(At(frame, 5, 1), (Rgb{255, 255, 255})) << int(c.mode) << ": the grey ramp";
    EXPECT_EQ(At(frame, 6, 1), (Rgb{255, 0, 130})) << int(c.mode);
    // The rows above and below must stay black, which fails if the pixel lands in the wrong row or
    // field.
    EXPECT_EQ(At(frame, 5, 0), (Rgb{0, 0, 0})) << int(c.mode);
    EXPECT_EQ(At(frame, 5, 2), (Rgb{0, 0, 0})) << int(c.mode);
  }
}

TEST_F(Video, TheBoardIsBlackWhileASwitchHoldsItsOutput) {
  SetMode(4);
  // A white pixel, so that black can come only from the held output and not from empty memory.
  PutPixel(0, 0, 255, 255, 255);
  BoardWrite(0x060000C0, 0x0009);  // as during a switch: bit 3 set
  VideoFrame frame;
  ASSERT_EQ(DecodeVideo(frame), VideoSource::Board);
  EXPECT_EQ(At(frame, 0, 0), (Rgb{0, 0, 0}));
}

TEST_F(Video, ModeZeroShowsTheVgaThroughItsPaletteAndMask) {
  SetMode(0);
  PutPixel(3, 4, 255, 0, 0);
  SetColourRegister(0x0F, 0, 63, 0);
  VideoFrame frame;
  ASSERT_EQ(DecodeVideo(frame), VideoSource::Vga);
  EXPECT_EQ(frame.Width, 320);
  EXPECT_EQ(frame.Height, 200);
  EXPECT_EQ(At(frame, 3, 4), (Rgb{255, 255, 255}));
  // The mask is ANDed with the pixel before the palette lookup: 255 & 0Fh = 0Fh, the entry set to
  // green above. The stored pixel stays 255.
  PortOut(0x3C6, 0x0F);
  DecodeVideo(frame);
  EXPECT_EQ(At(frame, 3, 4), (Rgb{0, 255, 0}));
  uint8_t r = 1, g = 1, b = 1;
  // Reading back gives the six-bit 63, not the widened 255 of the picture.
  GetColourRegister(0x0F, r, g, b);
  EXPECT_EQ((Rgb{r, g, b}), (Rgb{0, 63, 0}));
}

TEST_F(Video, TheChangeCountGrowsWithWritesNotWithReads) {
  SetMode(4);
  uint64_t count = VideoChangeCount();
  uint8_t c1, c2, c3;
  GetPixel(1, 1, c1, c2, c3);
  EXPECT_EQ(VideoChangeCount(), count);
  BeginRow(1, 1);
  PutNextPixel(1, 1, 1);
  EndRow();
  EXPECT_GT(VideoChangeCount(), count);
  // Taken afresh before each step, so that the growth belongs to that one write.
  count = VideoChangeCount();
  ClearScreen();
  EXPECT_GT(VideoChangeCount(), count);
  count = VideoChangeCount();
  SetColourRegister(1, 2, 3, 4);
  EXPECT_GT(VideoChangeCount(), count);
}

// Coordinates far outside the screen reach addresses outside the board's memory: the 16-bit
// arithmetic wraps, the board drops what lands nowhere, and nothing leaves its arrays.
TEST_F(Video, AddressesOutsideTheBoardsMemoryAreDroppedOrReadAsZero) {
  // These turns compare no values; they only have to run through in each mode. The row starts at x
  // = 65000 and runs 3000 pixels, so it passes 65535 on the way.
  for (DisplayMode mode = 0; mode < 8; ++mode) {
    ResetTestDouble();
    SetMode(mode);
    ClearScreen();
    uint8_t c1 = 1, c2 = 1, c3 = 1;
    PutPixel(65535, 65535, 9, 9, 9);
    GetPixel(65535, 65535, c1, c2, c3);
    BeginRow(65000, 65535);
    for (int i = 0; i < 3000; ++i) PutNextPixel(9, 9, 9);
    EndRow();
  }
  // The halves join to the bit address 007FFFF0h. Each access to HSTDATA moves it on by 16 bits,
  // so the second write goes to 00800000h.
  SetBoardAddress(0x007F, 0xFFF0);  // the last word of display memory, then nothing
  HostWrite(HSTCTL, 0xD800);
  HostWrite(HSTDATA, 0x1111);
  HostWrite(HSTDATA, 0x2222);
  EXPECT_EQ(BoardWord(0x007FFFF0), 0x1111);
  EXPECT_EQ(BoardWord(0x00800000), 0x0000);
  // The writes moved the address on, so it is set again before reading.
  SetBoardAddress(0x007F, 0xFFF0);
  EXPECT_EQ(HostRead(HSTDATA), 0x1111);
  EXPECT_EQ(HostRead(HSTDATA), 0x0000);
  SetBoardAddress(0xFFFF, 0xFFF0);  // the last trap vector word, then the address wraps to 0
  HostWrite(HSTDATA, 0x3333);
  HostWrite(HSTDATA, 0x4444);
  EXPECT_EQ(BoardWord(0xFFFFFFF0), 0x3333);
  EXPECT_EQ(BoardWord(0x00000000), 0x4444);
}

}  // namespace
