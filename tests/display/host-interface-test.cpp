#include "display/host-interface.h"

#include <functional>

#include "display/board-modes.h"
#include "display/clear-program.h"
#include "display/mode-timing.h"
#include "display/pixel-access.h"
#include "tests/support/board-fixture.h"

namespace {

using HostInterface = BoardTest;

// A program that only halts the processor: the last seven words of the clear program.
void LoadHaltProgram() {
  const uint16_t words[] = {0x09E0, 0xD800, 0x0000, 0x09E1, 0x0100, 0xC000, 0x8001};
  // Board addresses count bits, so successive 16-bit words lie 10h apart.
  for (int i = 0; i < 7; ++i) BoardWrite(0x00780000 + i * 16, words[i]);
}

// Each case compares the complete event list, so an extra, missing or reordered access fails it. A
// count of 0 or below still sends the control word and the address, but no data. The switches
// write 060000C0h twice, first with bit 3 set and later with it cleared: 0009h then 0001h for mode
// 4, 000Ch then 0004h for mode 6, 000Ah then 0002h for text mode.
TEST_F(HostInterface, RegisterSequencesOfTheModeSwitchesTheLoaderAndTheProgramStart) {
  const uint16_t words[] = {0x1111, 0x2222, 0x3333};
  const auto nothing = [] {};
  // RunBoardProgram stores the start address at FFFFFEE0h, low half first, and later reads HSTCTL.
  // A program that halts must already be in place, since the expected trace ends with a single
  // read of D800h.
  const auto programLoaded = [] {
    LoadHaltProgram();
    HostBusWrite(HSTCTL, 0xD800);  // INCW, as WriteBoardWords leaves it
  };
  struct Case {
    const char* name;
    // The setup can write HSTCTL too, and that write must not appear among the expected events.
    std::function<void()> prepare;  // runs untraced
    std::function<void()> run;
    Sequence expected;
  } cases[] = {
      {"WriteBoardWords, three words", nothing, [&] { WriteBoardWords(0x0078, 0x0010, 3, words); },
       Sequence().Write(HSTCTL, 0xD800).Address(0x0078, 0x0010).Data({0x1111, 0x2222, 0x3333})},
      {"WriteBoardWords, count 0", nothing, [&] { WriteBoardWords(0x1234, 0x5678, 0, words); },
       Sequence().Write(HSTCTL, 0xD800).Address(0x1234, 0x5678)},
      {"WriteBoardWords, count -1", nothing, [&] { WriteBoardWords(0x1234, 0x5678, -1, words); },
       Sequence().Write(HSTCTL, 0xD800).Address(0x1234, 0x5678)},
      {"RunBoardProgram", programLoaded, [] { RunBoardProgram(0x0078, 0x0000); },
       Sequence()
           .Address(0xC000, 0x0110)
           .Data({0})
           .Address(0xC000, 0x0120)
           .Data({0})
           .Address(0xFFFF, 0xFEE0)
           .Data({0x0000, 0x0078})
           .Write(HSTCTL, 0x4300)
           .Read(HSTCTL, 0xD800)},
      {"SetBoardMode, mode 4", nothing, [] { SetBoardMode(ModeTimings[2]); },
       Sequence()
           .Write(HSTCTL, 0xD800)
           .Address(0xC000, 0x0000)
           .Write(0xC7000, 0x0008)
           .Write(0xC7002, 0x000C)
           .Write(0xC7004, 0x004C)
           .Write(0xC7006, 0x004E)
           .Write(0xC7008, 0x0001)
           .Write(0xC700A, 0x0023)
           .Write(0xC700C, 0x0203)
           .Write(0xC700E, 0x020F)
           .Write(0xC7010, 0xF040)
           .Write(0xC7012, 0xFFFC)
           .Address(0xC000, 0x01B0)
           .Write(0xC7014, 0x0000)
           .Write(HSTCTL, 0xC000)
           .Address(0x0600, 0x00C0)
           .Data({0x0009})
           .Address(0x0600, 0x00E0)
           .Data({0x000D})
           .Address(0x0600, 0x0020)
           .Data({0x0037})
           .Address(0x0600, 0x00C0)
           .Data({0x0001})
           .Address(0x0000, 0x0000)},
      {"SetBoardMode, mode 6: its second 060000E0h part is 0", nothing,
       [] { SetBoardMode(ModeTimings[4]); },
       Sequence()
           .Write(HSTCTL, 0xD800)
           .Address(0xC000, 0x0000)
           .Write(0xC7000, 0x0015)
           .Write(0xC7002, 0x001C)
           .Write(0xC7004, 0x009C)
           .Write(0xC7006, 0x009D)
           .Write(0xC7008, 0x0003)
           .Write(0xC700A, 0x0016)
           .Write(0xC700C, 0x0196)
           .Write(0xC700E, 0x0198)
           .Write(0xC7010, 0xB040)
           .Write(0xC7012, 0xFFFC)
           .Address(0xC000, 0x01B0)
           .Write(0xC7014, 0x0000)
           .Write(HSTCTL, 0xC000)
           .Address(0x0600, 0x00C0)
           .Data({0x000C})
           .Address(0x0600, 0x00E0)
           .Data({0x0003})
           .Address(0x0600, 0x0020)
           .Data({0x005F})
           .Address(0x0600, 0x00C0)
           .Data({0x0004})
           .Address(0x0000, 0x0000)},
      {"RestoreTextMode", nothing, [] { RestoreTextMode(); },
       Sequence()
           .Write(HSTCTL, 0xD800)
           .Address(0x0600, 0x00E0)
           .Data({0x000C})
           .Address(0x0600, 0x00C0)
           .Data({0x000A})
           .Port(0x3C6, 0x4B)
           .Address(0x0600, 0x00C0)
           .Data({0x0002})
           .Address(0x0000, 0x0000)
           .Bios(0x0003)},
  };
  for (const Case& c : cases) {
    ResetTestDouble();
    c.prepare();
    EXPECT_EQ(Traced(c.run), c.expected.Events) << c.name;
  }
}

TEST_F(HostInterface, TheModeSwitchLeavesItsValuesWhereTheyBelong) {
  // ModeTimings begins with mode 2, so row 2 belongs to mode 4.
  SetBoardMode(ModeTimings[2]);
  const uint16_t display[] = {0x0008, 0x000C, 0x004C, 0x004E, 0x0001,
                              0x0023, 0x0203, 0x020F, 0xF040, 0xFFFC};
  // One address write serves all ten values, since HSTCTL is D800h while they go out and each
  // write moves on to the next word.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(BoardWord(0xC0000000 + i * 16), display[i]) << i;
  EXPECT_EQ(BoardWord(0x060000C0), 0x0001);  // bit 3 cleared at the end
  EXPECT_EQ(BoardWord(0x060000E0), 0x000D);
  EXPECT_EQ(BoardWord(0x06000020), 0x0037);
  EXPECT_EQ(BoardHostControl(), 0xC000);
  RestoreTextMode();
  EXPECT_EQ(BoardWord(0x060000C0), 0x0002);
  EXPECT_EQ(BoardWord(0x060000E0), 0x000C);
  EXPECT_EQ(BoardWord(0x06000020), 0x0037);  // the text mode leaves it
  EXPECT_EQ(BoardHostControl(), 0xD800);
}

// A row takes 4000h bits at 16 and 32 bits a pixel and 2000h at 8. For (96, 141) at 32 bits the
// row starts at 141 × 4000h = 234000h and the pixel adds 96 × 32 = C00h, giving 00234C00h, split
// into 0023h and 4C00h.
TEST_F(HostInterface, PixelAddressHalvesForTheThreeSizes) {
  struct Case {
    uint16_t x, y;
    uint8_t size;
    uint16_t high, low;
  } cases[] = {
      {0, 0, 32, 0x0000, 0x0000},
      {1, 0, 32, 0x0000, 0x0020},
      {511, 479, 32, 0x0077, 0xFFE0},  // the last pixel of mode 4: bit address 0077FFE0h
      {96, 141, 32, 0x0023, 0x4C00},
      {639, 479, 16, 0x0077, 0xE7F0},
      {5, 6, 16, 0x0001, 0x8050},
      {1023, 767, 8, 0x005F, 0xFFF8},
      {3, 9, 8, 0x0001, 0x2018},
      // Beyond the row the low half wraps at 16 bits and carries nothing into the high half.
      {600, 3, 32, 0x0000, 0x0B00},
      {1100, 7, 8, 0x0000, 0x0260},
  };
  for (const Case& c : cases) {
    const BoardAddress at = PixelAddress(c.x, c.y, c.size);
    EXPECT_EQ(at.High, c.high) << c.x << "," << c.y << " size " << int(c.size);
    EXPECT_EQ(at.Low, c.low) << c.x << "," << c.y << " size " << int(c.size);
    // PixelBits is the flat address, so the two are compared only while x stays inside the row.
    // For (600, 3) at 32 bits, C000h + 4B00h = 10B00h leaves 0B00h in the low half and the carry
    // is lost.
    if (c.x * c.size < (c.size == 8 ? 8192u : 16384u)) {
      EXPECT_EQ(uint32_t(at.High) << 16 | at.Low, PixelBits(c.x, c.y, c.size));
    }
  }
}

TEST_F(HostInterface, ClosingABracketWritesBackTheWordItFoundLowByteIncluded) {
  SetMode(4);
  // The low byte A5h must survive: opening the bracket ORs D800h into the word, giving D8A5h, and
  // closing writes C0A5h back.
  HostBusWrite(HSTCTL, 0xC0A5);
  const std::vector<BusEvent> events = Traced([] { PutPixel(1, 2, 3, 4, 5); });
  const BoardAddress at = PixelAddress(1, 2, 32);
  EXPECT_EQ(events, Sequence()
                        .Read(HSTCTL, 0xC0A5)
                        .Write(HSTCTL, 0xD8A5)
                        .Address(at.High, at.Low)
                        .Data({0x0304, 0x0005})
                        .Write(HSTCTL, 0xC0A5)
                        .Events);
  EXPECT_EQ(BoardHostControl(), 0xC0A5);
}

// Reading a word and then writing it back needs the address set again here: the read at 100h
// already moves on to 110h, so BEEFh lands in the next word.
TEST_F(HostInterface, AfterAClearAReadAdvancesTheAddress) {
  SetMode(4);
  ClearScreen();
  EXPECT_EQ(BoardHostControl(), 0xD800);
  SetBoardAddress(0x0000, 0x0100);
  HostRead(HSTDATA);
  EXPECT_EQ(BoardHostAddress(), 0x00000110u);
  HostWrite(HSTDATA, 0xBEEF);
  EXPECT_EQ(BoardWord(0x110), 0xBEEF);
  EXPECT_EQ(BoardHostAddress(), 0x00000120u);
}

// With both bits clear the address stays at 100h, so CAFEh replaces BEEFh in the same word and
// 110h keeps its zero.
TEST_F(HostInterface, AfterASwitchNeitherReadsNorWritesAdvance) {
  SetMode(4);
  ClearScreen();
  SetMode(3);  // INCR and INCW clear again
  EXPECT_EQ(BoardHostControl(), 0xC000);
  SetBoardAddress(0x0000, 0x0100);
  HostRead(HSTDATA);
  HostWrite(HSTDATA, 0xBEEF);
  HostWrite(HSTDATA, 0xCAFE);
  EXPECT_EQ(BoardHostAddress(), 0x00000100u);
  EXPECT_EQ(BoardWord(0x100), 0xCAFE);
  EXPECT_EQ(BoardWord(0x110), 0x0000);
}

// A pair of words is the same as two writes wherever the address stands: inside display memory,
// at its last word, outside it, where the address wraps at 32 bits, and without INCW.
TEST_F(HostInterface, APairOfWordsIsTwoWrites) {
  struct Case {
    uint32_t Address;
    uint16_t Control;
  } cases[] = {
      {0x00000100, 0xD800}, {0x007FFFF0, 0xD800}, {0x00800000, 0xD800},
      {0xFFFFFFF0, 0xD800}, {0x00000100, 0xC000}, {0xFFFFFEE0, 0xC000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Address);
    uint32_t addressAfter[2];
    uint16_t words[2][3];
    // Pass 0 makes two single writes and pass 1 one pair write, each after a reset; the results of
    // pass 0 are the measure for pass 1.
    for (int pair = 0; pair < 2; ++pair) {
      ResetTestDouble();
      HostWrite(HSTCTL, c.Control);
      SetBoardAddress(uint16_t(c.Address >> 16), uint16_t(c.Address));
      if (pair == 1) {
        HostWritePair(HSTDATA, 0x1234, 0x0056);
      } else {
        HostWrite(HSTDATA, 0x1234);
        HostWrite(HSTDATA, 0x0056);
      }
      addressAfter[pair] = BoardHostAddress();
      words[pair][0] = BoardRead(c.Address);
      words[pair][1] = BoardRead(c.Address + 0x10);
      words[pair][2] = BoardRead(0);
    }
    EXPECT_EQ(addressAfter[1], addressAfter[0]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(words[1][i], words[0][i]) << i;
  }
}

}  // namespace

// While no trace runs, the accesses of every pixel are served inline; a trace sends every access
// the out-of-line way. Each script runs both ways from power-on: the board must end alike (its
// memory, HSTCTL, the address) and every word read must be the same.
TEST_F(HostInterface, TheInlinePathAndTheTracedPathLeaveTheBoardAlike) {
  using Script = std::function<void(std::vector<uint32_t> & seen)>;
  const auto pixels = [](std::vector<uint32_t>& seen) {
    PutPixel(3, 4, 0x12, 0x34, 0x56);
    PutPixel(4, 4, 31, 32, 1);
    BeginRow(510, 7);
    for (uint8_t i = 0; i < 2; ++i) PutNextPixel(i, uint8_t(i + 1), uint8_t(i + 2));
    EndRow();
    for (const uint16_t x : {3, 4, 510, 511}) {
      uint8_t c1 = 0xEE, c2 = 0xEE, c3 = 0xEE;
      GetPixel(x, x == 3 || x == 4 ? 4 : 7, c1, c2, c3);
      seen.push_back(uint32_t{c1} << 16 | uint32_t{c2} << 8 | c3);
    }
    // A read beyond display memory is served the out-of-line way either way; one with INCR and
    // a low byte in HSTCTL leaves the address past its second word and HSTCTL as found.
    uint8_t c1 = 0, c2 = 0, c3 = 0;
    GetPixel(0, 4000, c1, c2, c3);
    seen.push_back(uint32_t{c1} << 16 | uint32_t{c2} << 8 | c3 | uint32_t{SavedControl} << 24);
    HostWrite(HSTCTL, 0x90A5);
    GetPixel(3, 4, c1, c2, c3);
    seen.push_back(uint32_t{c1} << 16 | uint32_t{c2} << 8 | c3);
    seen.push_back(BoardHostAddress());
    seen.push_back(SavedControl);
  };
  const struct {
    const char* name;
    Script run;
  } scripts[] = {
      {"mode 4 after the switch",
       [&](auto& seen) {
         SetMode(4);
         pixels(seen);
       }},
      {"mode 4 after a clear",
       [&](auto& seen) {
         SetMode(4);
         ClearScreen();
         pixels(seen);
       }},
      {"mode 3 after the switch",
       [&](auto& seen) {
         SetMode(3);
         pixels(seen);
       }},
      {"mode 3 after a clear",
       [&](auto& seen) {
         SetMode(3);
         ClearScreen();
         pixels(seen);
       }},
      {"an 8-bit mode after a clear",
       [&](auto& seen) {
         SetMode(2);
         ClearScreen();
         pixels(seen);
       }},
      {"the registers read back",
       [](auto& seen) {
         HostWrite(HSTCTL, 0xC0A5);
         SetBoardAddress(0x1234, 0x5678);
         for (const HostRegister r : {HSTCTL, HSTADRL, HSTADRH}) seen.push_back(HostRead(r));
         SetBoardAddress(0xC000, 0x0110);  // INTENB, beyond display memory
         HostWrite(HSTDATA, 0x0042);
         seen.push_back(HostRead(HSTDATA));
         HostWrite(HSTCTL, 0xD800);
         SetBoardAddress(0x007F, 0xFFF0);  // the last word of display memory, then beyond it
         HostWritePair(HSTDATA, 0xAAAA, 0xBBBB);
         seen.push_back(BoardHostAddress());
       }},
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.name);
    std::vector<uint32_t> seen[2];
    std::vector<uint16_t> memory[2];
    uint32_t state[2][2];
    for (int traced = 0; traced < 2; ++traced) {
      ResetTestDouble();
      InitDisplay();
      std::vector<BusEvent> events;
      if (traced) TraceBus(&events);
      script.run(seen[traced]);
      TraceBus(nullptr);
      if (traced) {
        EXPECT_FALSE(events.empty());
      }
      memory[traced].assign(TheMachine.DisplayMemory,
                            TheMachine.DisplayMemory + board_registers::kDisplayWords);
      state[traced][0] = BoardHostControl();
      state[traced][1] = BoardHostAddress();
    }
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(state[1][0], state[0][0]);
    EXPECT_EQ(state[1][1], state[0][1]);
    EXPECT_TRUE(memory[1] == memory[0]);
  }
}
