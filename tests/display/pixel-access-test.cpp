/*
 * Checks drawing and reading pixels in each mode, both through the calls and as the raw words they
 * leave on the board. PutPixel and GetPixel stand alone, while PutNextPixel belongs between
 * BeginRow and EndRow, which set the start and restore the control word. Single accesses to the
 * board are bracketed in the same way: HSTCTL is read, bits are ORed in, and the old word is
 * written back. Several tests repeat the drawing after a switch and after a clear, which leave
 * different control words.
 */
#include "display/pixel-access.h"

#include "machine/vga.h"
#include "tests/support/board-fixture.h"

namespace {

using PixelAccess = BoardTest;

// Marks a component that GetPixel left alone: in the 8-bit modes and mode 0 it sets only c1, and
// in text mode none.
constexpr uint8_t kUntouched = 0xEE;

struct Colour {
  uint8_t c1 = kUntouched, c2 = kUntouched, c3 = kUntouched;
  bool operator==(const Colour&) const = default;
};

Colour Read(uint16_t x, uint16_t y) {
  Colour colour;
  GetPixel(x, y, colour.c1, colour.c2, colour.c3);
  return colour;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Colour.
void PrintTo(const Colour& c, std::ostream* os) {
  *os << "(" << int(c.c1) << ", " << int(c.c2) << ", " << int(c.c3) << ")";
}

// Each board mode as drawn right after the switch (INCR and INCW clear) and after a clear
// (both set): the pixel operations must not depend on which.
void EnterMode(DisplayMode mode, bool cleared) {
  ResetTestDouble();
  SetMode(mode);
  if (cleared) ClearScreen();
}

TEST_F(PixelAccess, ModeFourHoldsThreeBytesInTwoWords) {
  for (const bool cleared : {false, true}) {
    EnterMode(4, cleared);
    PutPixel(7, 5, 0x12, 0x34, 0x56);
    EXPECT_EQ(BoardWord(PixelBits(7, 5, 32)), 0x1234);
    EXPECT_EQ(BoardWord(PixelBits(7, 5, 32) + 16), 0x0056);
    EXPECT_EQ(Read(7, 5), (Colour{0x12, 0x34, 0x56})) << cleared;
    EXPECT_EQ(Read(8, 5), (Colour{0, 0, 0}));
  }
}

// The word is c1 × 1024 + c2 × 32 + c3, cut to 16 bits: 16, 8, 4 gives 4000h + 100h + 4 = 4104h.
// Each part must be below 32 to read back unchanged.
TEST_F(PixelAccess, ModeThreeFormsItsWordWithoutMasking) {
  struct Case {
    uint8_t c1, c2, c3;
    uint16_t word;
    Colour back;
  } cases[] = {
      {31, 0, 1, 0x7C01, {31, 0, 1}},
      {0, 32, 0, 0x0400, {1, 0, 0}},  // c2 = 32 carries into the lowest bit of c1's field
      {0, 0, 32, 0x0020, {0, 1, 0}},
      {255, 0, 0, 0xFC00, {31, 0, 0}},  // 255 × 1024 wraps at 16 bits; bit 15 is no colour
      {16, 8, 4, 0x4104, {16, 8, 4}},
  };
  for (const bool cleared : {false, true}) {
    EnterMode(3, cleared);
    for (const Case& c : cases) {
      PutPixel(639, 479, c.c1, c.c2, c.c3);
      EXPECT_EQ(BoardWord(PixelBits(639, 479, 16)), c.word);
      EXPECT_EQ(Read(639, 479), c.back);
    }
  }
}

TEST_F(PixelAccess, EightBitModesKeepTheOtherPixelOfTheWord) {
  for (const DisplayMode mode : {2, 5, 6, 7}) {
    for (const bool cleared : {false, true}) {
      EnterMode(mode, cleared);
      const uint16_t y = ScreenHeight - 1;
      PutPixel(10, y, 0xAB, 1, 2);
      PutPixel(11, y, 0xCD, 3, 4);
      // The even x takes the low byte and the odd x the high byte, so drawing one pixel must merge
      // it with its neighbour.
      EXPECT_EQ(BoardWord(PixelBits(10, y, 8)), 0xCDAB) << int(mode) << " " << cleared;
      PutPixel(10, y, 0x01, 0, 0);
      EXPECT_EQ(BoardWord(PixelBits(10, y, 8)), 0xCD01) << int(mode) << " " << cleared;
      EXPECT_EQ(BoardWord(PixelBits(12, y, 8)), 0x0000) << "the next word is left alone";
      EXPECT_EQ(Read(11, y), (Colour{0xCD, kUntouched, kUntouched}));
      EXPECT_EQ(Read(10, y), (Colour{0x01, kUntouched, kUntouched}));
    }
  }
}

TEST_F(PixelAccess, ModeZeroGoesThroughTheVideoBios) {
  SetMode(0);
  const std::vector<BusEvent> events = Traced([] { PutPixel(319, 199, 200, 1, 2); });
  // Function 0Ch of the video BIOS writes a pixel, with the colour 200 = C8h in the low byte; c2
  // and c3 play no part.
  EXPECT_EQ(events, Sequence().Bios(0x0CC8).Events);
  EXPECT_EQ(VgaDot(319, 199), 200);
  EXPECT_EQ(Read(319, 199), (Colour{200, kUntouched, kUntouched}));
}

TEST_F(PixelAccess, TextModeHasNoPixels) {
  const std::vector<BusEvent> events = Traced([] {
    PutPixel(1, 1, 1, 1, 1);
    EXPECT_EQ(Read(1, 1), Colour());
  });
  EXPECT_TRUE(events.empty());
}

TEST_F(PixelAccess, ARunFillsTheRowFromItsStart) {
  for (const bool cleared : {false, true}) {
    EnterMode(4, cleared);
    BeginRow(100, 200);
    for (int i = 0; i < 5; ++i) PutNextPixel(uint8_t(i), uint8_t(10 + i), uint8_t(20 + i));
    EndRow();
    EXPECT_EQ(Read(99, 200), (Colour{0, 0, 0}));
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(Read(uint16_t(100 + i), 200),
                (Colour{uint8_t(i), uint8_t(10 + i), uint8_t(20 + i)}));
    }
    EXPECT_EQ(Read(105, 200), (Colour{0, 0, 0}));

    EnterMode(3, cleared);
    BeginRow(638, 479);
    PutNextPixel(31, 30, 29);
    PutNextPixel(1, 2, 3);
    EndRow();
    EXPECT_EQ(Read(638, 479), (Colour{31, 30, 29}));
    EXPECT_EQ(Read(639, 479), (Colour{1, 2, 3}));
  }
}

// Each mode 4 pixel costs two data writes and no new address, which works because the opening
// D800h sets INCW.
TEST_F(PixelAccess, ARunCostsOneAddressThenOnlyDataWrites) {
  SetMode(4);
  const BoardAddress at = PixelAddress(3, 4, 32);
  const std::vector<BusEvent> events = Traced([] {
    BeginRow(3, 4);
    PutNextPixel(0x12, 0x34, 0x56);
    PutNextPixel(0xAB, 0xCD, 0xEF);
    EndRow();
  });
  EXPECT_EQ(events, Sequence()
                        .Read(HSTCTL, 0xC000)
                        .Write(HSTCTL, 0xD800)
                        .Address(at.High, at.Low)
                        .Data({0x1234, 0x0056, 0xABCD, 0x00EF})
                        .Write(HSTCTL, 0xC000)
                        .Events);
}

// BeginRow and EndRow access HSTCTL even in text mode and mode 0, but outside modes 3 and 4 no
// address or data follows.
TEST_F(PixelAccess, OtherModesStreamNothingButStillSaveAndRestoreTheControlWord) {
  for (const DisplayMode mode : {0, 1, 2, 5, 6, 7}) {
    ResetTestDouble();
    SetMode(mode);
    const uint16_t control = BoardHostControl();
    const std::vector<BusEvent> events = Traced([] {
      BeginRow(4, 4);
      PutNextPixel(9, 9, 9);
      PutNextPixel(9, 9, 9);
      EndRow();
    });
    EXPECT_EQ(events, Sequence()
                          .Read(HSTCTL, control)
                          .Write(HSTCTL, control | 0xD800)
                          .Write(HSTCTL, control)
                          .Events)
        << int(mode);
  }
}

// Here the 16-bit and 32-bit writes ask for INCR and INCW. A mode 4 read opens with C000h, so it
// cannot count on the address moving to its second word.
TEST_F(PixelAccess, SingleAccessesOpenTheirBracketWithTheWordTheirSizeNeeds) {
  struct Case {
    DisplayMode mode;
    bool put;
    uint16_t opened;
  } cases[] = {{3, true, 0xD800},  {4, true, 0xD800},  {2, true, 0xC000},
               {3, false, 0xC000}, {4, false, 0xC000}, {7, false, 0xC000}};
  for (const Case& c : cases) {
    ResetTestDouble();
    SetMode(c.mode);
    // INCR and INCW are clear here, so the opening word shows what the operation itself adds:
    // 8012h becomes D812h or C012h.
    HostWrite(HSTCTL, 0x8012);
    const std::vector<BusEvent> events = Traced([&] {
      if (c.put) {
        PutPixel(2, 2, 1, 1, 1);
      } else {
        Read(2, 2);
      }
    });
    // Stops the test if events are missing, as the lines below index into the list.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], (BusEvent{BusEvent::HostRead, HSTCTL, 0x8012}));
    EXPECT_EQ(events[1], (BusEvent{BusEvent::HostWrite, HSTCTL, uint16_t(0x8012 | c.opened)}));
    EXPECT_EQ(events.back(), (BusEvent{BusEvent::HostWrite, HSTCTL, 0x8012}));
  }
}

}  // namespace
