/*
 * Checks the switching and clearing of display modes and what they leave behind: the mode
 * variables, the traced bus events, and the board's memory and control word. SetMode loads the
 * variables from ModeTable and keeps display memory; ClearScreen goes by the current mode, so it
 * must follow SetMode. For a board mode the word count is patched into ClearProgram, which the
 * board's own processor then runs.
 */
#include "display/display-modes.h"

#include "display/clear-program.h"
#include "display/pixel-access.h"
#include "machine/machine.h"
#include "machine/vga.h"
#include "tests/support/board-fixture.h"

namespace {

using DisplayModes = BoardTest;

TEST_F(DisplayModes, InitDisplayRecordsTextModeAndTouchesNothing) {
  ResetTestDouble();
  CurrentMode = 4;
  std::vector<BusEvent> events = Traced([] { InitDisplay(); });
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(CurrentMode, 1);
  EXPECT_EQ(ScreenWidth, 80);
  EXPECT_EQ(ScreenHeight, 24);
  EXPECT_EQ(ScreenPalette, 1);
  EXPECT_EQ(ScreenColourBits, 0);
  EXPECT_EQ(TestDouble.ScreenClears, 0);
}

TEST_F(DisplayModes, SetModeLoadsTheModesRow) {
  for (DisplayMode mode = 0; mode < 8; ++mode) {
    SetMode(mode);
    EXPECT_EQ(CurrentMode, mode);
    EXPECT_EQ(ScreenWidth, ModeTable[mode].ModeWidth);
    EXPECT_EQ(ScreenHeight, ModeTable[mode].ModeHeight);
    EXPECT_EQ(ScreenPalette, ModeTable[mode].ModePalette);
    EXPECT_EQ(ScreenColourBits, ModeTable[mode].ModeColourBits);
  }
}

TEST_F(DisplayModes, TextModeIsSetInFullAlsoWhenAlreadyInForce) {
  TestDouble.Screen = "the banner";
  const std::vector<BusEvent> events = Traced([] { SetMode(1); });
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), (BusEvent{BusEvent::HostWrite, HSTCTL, 0xD800}));
  EXPECT_EQ(events.back(), (BusEvent{BusEvent::VideoBios, 0x10, 0x0003}));
  EXPECT_EQ(TestDouble.ScreenClears, 1);
  EXPECT_EQ(TestDouble.Screen, "");
}

TEST_F(DisplayModes, ClearScreenInTextModeDoesNothingAtAll) {
  const std::vector<BusEvent> events = Traced([] { ClearScreen(); });
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(TestDouble.ScreenClears, 0);
}

// Bit 7 of the mode number tells the video BIOS to keep its memory: 93h is mode 13h without the
// clearing, 13h the same mode with it.
TEST_F(DisplayModes, ModeZeroKeepsTheVgaMemoryAndItsClearClearsIt) {
  SetMode(0);
  PutPixel(10, 20, 77, 0, 0);
  const std::vector<BusEvent> keep = Traced([] { SetMode(0); });
  EXPECT_EQ(keep, Sequence().Bios(0x0093).Events);
  EXPECT_EQ(VgaDot(10, 20), 77);
  const std::vector<BusEvent> clear = Traced([] { ClearScreen(); });
  EXPECT_EQ(clear, Sequence().Bios(0x0013).Events);
  EXPECT_EQ(VgaDot(10, 20), 0);
}

// The clear zeroes exactly the patched count of words from address 0 and nothing behind it.
TEST_F(DisplayModes, ClearBoardZeroesThePatchedWordCountAndNothingPast) {
  struct Case {
    uint16_t kilobytes, low, high;
  } cases[] = {
      {480, 0xC000, 0x0003}, {600, 0xB000, 0x0004}, {768, 0x0000, 0x0006}, {960, 0x8000, 0x0007}};
  for (const Case& c : cases) {
    ResetTestDouble();
    // The fill covers 78000h words, the largest count in the table, so a word the clear misses
    // still reads A5A5h.
    for (uint32_t word = 0; word < 0x78000; ++word) BoardWrite(word * 16, 0xA5A5);
    ClearBoard(c.kilobytes);
    EXPECT_EQ(ClearProgram[4], c.low) << c.kilobytes;
    EXPECT_EQ(ClearProgram[5], c.high) << c.kilobytes;
    EXPECT_EQ(BoardWord(0x00780040), c.low);  // the program as loaded on the board
    EXPECT_EQ(BoardWord(0x00780050), c.high);
    // A kilobyte is 512 words: 480 × 512 = 3C000h, patched as C000h and 0003h.
    const uint32_t words = uint32_t(c.kilobytes) * 512;
    EXPECT_EQ(words, uint32_t(c.high) << 16 | c.low);
    uint32_t firstNonZero = words;
    for (uint32_t word = 0; word < words; ++word) {
      if (BoardWord(word * 16) != 0) {
        firstNonZero = word;
        break;
      }
    }
    EXPECT_EQ(firstNonZero, words) << c.kilobytes;
    if (words < 0x78000) {
      EXPECT_EQ(BoardWord(words * 16), 0xA5A5) << c.kilobytes;
    }
    // At 960 KB the cleared words end at bit address 780000h, exactly where the program begins, so
    // one word more would overwrite it.
    EXPECT_EQ(BoardWord(0x00780000), 0x0550) << "the program itself is kept";
    EXPECT_EQ(BoardHostControl(), 0xD800);
    EXPECT_EQ(TheMachine.Processor.Fault, "");
    EXPECT_EQ(TheMachine.Processor.Steps, 7 + 4 * uint64_t(words));  // the loop runs once per word
  }
}

TEST_F(DisplayModes, ClearScreenClearsTheVisibleRowsOfEachBoardMode) {
  // Each count is rows times row size, 1 KB a row at 8 bits a pixel and 2 KB at 16 or 32: the 480
  // rows of mode 4 take 960. The zeros stand for modes 0 and 1, which the loop skips.
  const uint16_t kilobytes[8] = {0, 0, 480, 960, 960, 600, 768, 768};
  for (DisplayMode mode = 2; mode < 8; ++mode) {
    ResetTestDouble();
    SetMode(mode);
    ClearScreen();
    EXPECT_EQ(uint32_t(ClearProgram[5]) << 16 | ClearProgram[4], kilobytes[mode] * 512u)
        << int(mode);
  }
}

TEST_F(DisplayModes, ABoardModeSwitchKeepsDisplayMemory) {
  SetMode(4);
  ClearScreen();
  PutPixel(0, 0, 0x12, 0x34, 0x56);
  SetMode(3);  // the same memory, now at 16 bits a pixel
  uint8_t c1 = 0, c2 = 0, c3 = 0;
  GetPixel(0, 0, c1, c2, c3);  // 1234h
  // 1234h splits into five-bit fields: bits 14 to 10 give 4, bits 9 to 5 give 11h and bits 4 to 0
  // give 14h.
  EXPECT_EQ(c1, 0x04);
  EXPECT_EQ(c2, 0x11);
  EXPECT_EQ(c3, 0x14);
  GetPixel(1, 0, c1, c2, c3);  // 0056h
  EXPECT_EQ(c1, 0x00);
  EXPECT_EQ(c2, 0x02);
  EXPECT_EQ(c3, 0x16);
}

// Later accesses inherit this word: a switch to a board mode leaves INCR and INCW clear, a clear
// or text mode leaves them set, and a pixel run puts back what it found.
TEST_F(DisplayModes, TheControlWordAfterEachOperation) {
  SetMode(4);
  EXPECT_EQ(BoardHostControl(), 0xC000);
  ClearScreen();
  EXPECT_EQ(BoardHostControl(), 0xD800);
  BeginRow(0, 0);
  PutNextPixel(1, 2, 3);
  EndRow();
  EXPECT_EQ(BoardHostControl(), 0xD800);
  SetMode(3);
  EXPECT_EQ(BoardHostControl(), 0xC000);
  SetMode(1);
  EXPECT_EQ(BoardHostControl(), 0xD800);
}

}  // namespace
