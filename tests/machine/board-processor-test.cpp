// The board's processor on each instruction form it decodes, started the way the driver starts
// a program: the NMI vector pointed at 00780000h and HSTCTL written with 4300h.
#include <string>

#include "tests/support/board-fixture.h"

namespace {

struct Reg {
  unsigned File, N;
};
constexpr Reg A(unsigned n) {
  return {0, n};
}
constexpr Reg B(unsigned n) {
  return {1, n};
}
constexpr Reg SP{0, 15};

uint32_t& R(Reg r) {
  return TheMachine.Processor.Register(r.File, r.N);
}

// Flags written as letters: "NCZV" or any part of it.
void SetFlags(const std::string& flags) {
  TheMachine.Processor.N = flags.find('N') != std::string::npos;
  TheMachine.Processor.C = flags.find('C') != std::string::npos;
  TheMachine.Processor.Z = flags.find('Z') != std::string::npos;
  TheMachine.Processor.V = flags.find('V') != std::string::npos;
}
std::string Flags() {
  return std::string(TheMachine.Processor.N ? "N" : "") + (TheMachine.Processor.C ? "C" : "") +
         (TheMachine.Processor.Z ? "Z" : "") + (TheMachine.Processor.V ? "V" : "");
}

constexpr uint32_t kProgram = 0x00780000;

// Loads words at 00780000h followed by MOVE B14,*B13,1 with B14 = D800h and B13 = HSTCTLH in a
// 16-bit field 1, so the program halts without touching the flags, and starts it.
void RunOnBoard(const std::vector<uint16_t>& words, uint16_t control = 0x4300) {
  uint32_t at = kProgram;
  for (const uint16_t word : words) {
    BoardWrite(at, word);
    at += 16;
  }
  BoardWrite(at, 0x83DD);
  BoardWrite(0xFFFFFEE0, uint16_t(kProgram));
  BoardWrite(0xFFFFFEF0, uint16_t(kProgram >> 16));
  R(B(14)) = 0xD800;
  R(B(13)) = 0xC0000100;
  TheMachine.Processor.FieldSize[1] = 16;
  HostBusWrite(HSTCTL, control);
}

using BoardProcessorTest = BoardTest;

TEST_F(BoardProcessorTest, RegisterFormsWithTheirFlags) {
  struct Case {
    const char* name;
    std::vector<uint16_t> words;
    Reg reg;
    uint32_t before;
    const char* flagsBefore;
    uint32_t after;
    const char* flagsAfter;
    Reg other = B(12);  // a second source operand
    uint32_t otherValue = 0;
  } cases[] = {
      {"XOR A3,A3", {0x5663}, A(3), 0x1234, "NCV", 0, "NCZV"},
      {"XOR B1,B2 sets only Z", {0x5632}, B(2), 0x0F0F0F0F, "Z", 0xFFFFFFFF, "", B(1), 0xF0F0F0F0},
      {"MOVI 12345678h,B7", {0x09F7, 0x5678, 0x1234}, B(7), 0, "NCZV", 0x12345678, "C"},
      {"MOVI 80000000h,A9", {0x09E9, 0x0000, 0x8000}, A(9), 0, "", 0x80000000, "N"},
      {"MOVI 0,SP", {0x09EF, 0x0000, 0x0000}, SP, 0x1234, "N", 0, "Z"},
      {"ADDK 1,A0 carries out", {0x1020}, A(0), 0xFFFFFFFF, "", 0, "CZ"},
      {"ADDK 32,B4 overflows", {0x1014}, B(4), 0x7FFFFFF0, "", 0x80000010, "NV"},
      {"SUBK 1,A2 borrows", {0x1422}, A(2), 0, "", 0xFFFFFFFF, "NC"},
      {"SUBK 1,A2 overflows", {0x1422}, A(2), 0x80000000, "", 0x7FFFFFFF, "V"},
      {"SUBK 31,B0 reaches 0", {0x17F0}, B(0), 31, "NCV", 0, "Z"},
      {"ADDK 16,SP in file B", {0x121F}, SP, 0x100, "", 0x110, ""},
  };
  for (const Case& c : cases) {
    ResetTestDouble();
    R(c.reg) = c.before;
    if (c.otherValue != 0) R(c.other) = c.otherValue;
    SetFlags(c.flagsBefore);
    RunOnBoard(c.words);
    EXPECT_EQ(TheMachine.Processor.Fault, "") << c.name;
    EXPECT_EQ(R(c.reg), c.after) << c.name;
    EXPECT_EQ(Flags(), c.flagsAfter) << c.name;
    EXPECT_EQ(BoardHostControl(), 0xD800) << c.name;
  }
  EXPECT_EQ(R(A(15)), R(B(15))) << "SP is one register in both files";
}

TEST_F(BoardProcessorTest, ShortJumpsTakeTheirConditions) {
  // JRcc +1 over ADDK 1,A0: A0 stays 0 exactly when the jump is taken.
  struct Case {
    unsigned condition;
    const char* flags;
    bool taken;
  } cases[] = {
      {0x0, "", true},    {0x0, "NCZV", true}, {0x1, "", true},   {0x1, "Z", false},
      {0x1, "N", false},  {0x2, "C", true},    {0x2, "Z", true},  {0x2, "", false},
      {0x3, "", true},    {0x3, "C", false},   {0x4, "N", true},  {0x4, "V", true},
      {0x4, "NV", false}, {0x5, "NV", true},   {0x5, "N", false}, {0x6, "Z", true},
      {0x6, "V", true},   {0x6, "", false},    {0x7, "", true},   {0x7, "Z", false},
      {0x7, "N", false},  {0x8, "C", true},    {0x8, "", false},  {0x9, "", true},
      {0x9, "C", false},  {0xA, "Z", true},    {0xA, "", false},  {0xB, "", true},
      {0xB, "Z", false},  {0xC, "V", true},    {0xC, "", false},  {0xD, "", true},
      {0xD, "V", false},  {0xE, "N", true},    {0xE, "", false},  {0xF, "", true},
      {0xF, "N", false},
  };
  for (const Case& c : cases) {
    ResetTestDouble();
    SetFlags(c.flags);
    RunOnBoard({uint16_t(0xC001 | c.condition << 8), 0x1020});
    EXPECT_EQ(TheMachine.Processor.Fault, "");
    EXPECT_EQ(R(A(0)), c.taken ? 0u : 1u) << "condition " << c.condition << " flags " << c.flags;
  }
}

TEST_F(BoardProcessorTest, FieldWritesOfAnySizeAtAnyBitAddress) {
  struct Case {
    const char* name;
    uint16_t setf;  // SETF for field 0
    uint32_t address, value;
    std::vector<std::pair<uint32_t, uint16_t>> before, after;
  } cases[] = {
      {"16 bits at a word", 0x0550, 0x100, 0xABCD1234, {{0x100, 0xFFFF}}, {{0x100, 0x1234}}},
      {"8 bits at an odd byte", 0x0548, 0x108, 0xABCD, {{0x100, 0x1234}}, {{0x100, 0xCD34}}},
      {"32 bits at bit 4",
       0x0540,
       0x204,
       0x12345678,
       {{0x200, 0xFFFF}, {0x210, 0xFFFF}, {0x220, 0xFFFF}},
       {{0x200, 0x678F}, {0x210, 0x2345}, {0x220, 0xFFF1}}},
      {"5 bits across a word boundary",
       0x0545,
       0x30E,
       0xFF,
       {},
       {{0x300, 0xC000}, {0x310, 0x0007}, {0x320, 0x0000}}},
      {"nothing outside the board's memory", 0x0550, 0x10000000, 0xFFFF, {}, {{0x10000000, 0}}},
  };
  for (const Case& c : cases) {
    ResetTestDouble();
    for (const auto& [address, word] : c.before) BoardWrite(address, word);
    R(A(5)) = c.value;
    R(A(6)) = c.address;
    RunOnBoard({c.setf, 0x80A6});  // SETF, MOVE A5,*A6,0
    EXPECT_EQ(TheMachine.Processor.Fault, "") << c.name;
    for (const auto& [address, word] : c.after) {
      EXPECT_EQ(BoardWord(address), word) << c.name << " at " << address;
    }
  }
}

TEST_F(BoardProcessorTest, SetfSetsEitherField) {
  RunOnBoard({0x0545, 0x0760});  // SETF 5,0,0; SETF 32,1,1
  EXPECT_EQ(TheMachine.Processor.Fault, "");
  EXPECT_EQ(TheMachine.Processor.FieldSize[0], 5);
  EXPECT_FALSE(TheMachine.Processor.FieldExtend[0]);
  EXPECT_EQ(TheMachine.Processor.FieldSize[1],
            32);  // the halt is then a 32-bit write: still D800h first
  EXPECT_TRUE(TheMachine.Processor.FieldExtend[1]);
}

TEST_F(BoardProcessorTest, AnythingElseStopsWithADiagnosticAndHalts) {
  struct Case {
    const char* name;
    uint16_t word;
  } cases[] = {
      {"NOP", 0x0300},  {"MOVK", 0x1820},        {"the long JRUC", 0xC000},
      {"JAUC", 0xC080}, {"MOVE *Rs,Rd", 0x8400}, {"an empty word", 0x0000},
  };
  for (const Case& c : cases) {
    ResetTestDouble();
    RunOnBoard({c.word});
    EXPECT_NE(TheMachine.Processor.Fault.find("not an instruction"), std::string::npos) << c.name;
    EXPECT_NE(TheMachine.Processor.Fault.find("00780000h"), std::string::npos)
        << TheMachine.Processor.Fault;
    EXPECT_TRUE(BoardHostControl() & 0x8000) << c.name;
  }
}

TEST_F(BoardProcessorTest, ARunawayProgramStopsAtTheStepLimitAndTheHostsWaitEnds) {
  TheMachine.Processor.StepLimit = 1000;
  const uint16_t loop[] = {0xC0FF};  // JRUC to itself
  WriteBoardWords(0x0078, 0x0000, 1, loop);
  RunBoardProgram(0x0078, 0x0000);
  EXPECT_EQ(TheMachine.Processor.Steps, 1000u);
  EXPECT_NE(TheMachine.Processor.Fault.find("step limit"), std::string::npos);
}

TEST_F(BoardProcessorTest, WithoutNmimTheInterruptSavesPcAndStatus) {
  R(SP) = 0x1000;
  TheMachine.Processor.PC = 0x00012340;
  SetFlags("N");
  RunOnBoard({}, 0x4100);  // CF, NMI: NMIM clear
  EXPECT_EQ(TheMachine.Processor.Fault, "");
  EXPECT_EQ(R(SP), 0x1000u - 64);
  EXPECT_EQ(BoardWord(0x0FE0), 0x2340);  // PC, low word first
  EXPECT_EQ(BoardWord(0x0FF0), 0x0001);
  EXPECT_EQ(BoardWord(0x0FC0), 0x0410);  // status: FS1 16, FS0 16
  EXPECT_EQ(BoardWord(0x0FD0), 0x8000);  // and N
}

TEST_F(BoardProcessorTest, AHaltedProcessorTakesNoInterrupt) {
  BoardWrite(kProgram, 0x0300);  // it would stop on this
  BoardWrite(0xFFFFFEE0, 0x0000);
  BoardWrite(0xFFFFFEF0, 0x0078);
  HostBusWrite(HSTCTL, 0xC300);  // HLT still set
  EXPECT_EQ(TheMachine.Processor.Steps, 0u);
  EXPECT_EQ(TheMachine.Processor.Fault, "");
}

// The clear program's loop: MOVE A0,*A1,0; ADDK 16,A1; SUBK 1,A2; JRNE back, after SETF 16,0,0
// and MOVI of the value into A0, the bit address into A1 and the count into A2 (ten words, so
// the loop starts at 007800A0h). The interpreter may run its turns as one fill; what it leaves
// must be what the turns one by one leave.
std::vector<uint16_t> FillLoop(uint32_t value, uint32_t address, uint32_t count) {
  std::vector<uint16_t> words = {0x0550};  // SETF 16,0,0
  uint16_t movi = 0x09E0;                  // MOVI IL,A0, then A1 and A2
  for (const uint32_t v : {value, address, count}) {
    words.insert(words.end(), {movi++, uint16_t(v), uint16_t(v >> 16)});
  }
  words.insert(words.end(), {0x8001, 0x1201, 0x1422, 0xCBFC});  // the loop
  return words;
}
constexpr uint32_t kLoop = kProgram + 160;

TEST_F(BoardProcessorTest, TheFillLoopFillsItsWordsAndEndsWithTheLastTurnsState) {
  RunOnBoard(FillLoop(0x1234, 0x1000, 100));
  EXPECT_EQ(TheMachine.Processor.Fault, "");
  EXPECT_EQ(BoardWord(0x1000 - 16), 0);
  for (uint32_t turn = 0; turn < 100; ++turn) ASSERT_EQ(BoardWord(0x1000 + 16 * turn), 0x1234);
  EXPECT_EQ(BoardWord(0x1000 + 1600), 0);
  EXPECT_EQ(R(A(1)), 0x1000u + 1600);
  EXPECT_EQ(R(A(2)), 0u);
  EXPECT_EQ(Flags(), "Z");
  EXPECT_EQ(TheMachine.Processor.Steps, 4u + 4 * 100 + 1);  // the set-up, the turns, the halt
}

TEST_F(BoardProcessorTest, TheStepLimitStopsTheFillLoopAtTheSameInstructionAsTurnByTurn) {
  // Room for the set-up, five turns and the MOVE and ADDK of the sixth: it stops at that SUBK.
  TheMachine.Processor.StepLimit = 4 + 4 * 5 + 2;
  RunOnBoard(FillLoop(0x1234, 0x1000, 100));
  EXPECT_NE(TheMachine.Processor.Fault.find("step limit"), std::string::npos);
  EXPECT_NE(TheMachine.Processor.Fault.find("007800C0h"), std::string::npos)
      << TheMachine.Processor.Fault;
  EXPECT_EQ(TheMachine.Processor.Steps, TheMachine.Processor.StepLimit);
  EXPECT_EQ(BoardWord(0x1000 + 16 * 5), 0x1234);
  EXPECT_EQ(BoardWord(0x1000 + 16 * 6), 0);
  EXPECT_EQ(R(A(1)), 0x1000u + 16 * 6);
  EXPECT_EQ(R(A(2)), 95u);
  EXPECT_EQ(Flags(), "");
}

TEST_F(BoardProcessorTest, AFillLoopThatReachesItsOwnWordsOverwritesThemTurnByTurn) {
  // Zeros from three words below the loop: the fourth turn's MOVE clears itself, and the jump
  // back lands on an empty word.
  RunOnBoard(FillLoop(0, kLoop - 48, 100));
  EXPECT_NE(TheMachine.Processor.Fault.find("not an instruction"), std::string::npos);
  EXPECT_NE(TheMachine.Processor.Fault.find("007800A0h"), std::string::npos)
      << TheMachine.Processor.Fault;
  EXPECT_EQ(BoardWord(kLoop), 0);
  EXPECT_EQ(BoardWord(kLoop + 16), 0x1201);
  EXPECT_EQ(R(A(1)), kLoop + 16);
  EXPECT_EQ(R(A(2)), 96u);
  EXPECT_EQ(TheMachine.Processor.Steps, 4u + 4 * 4 + 1);
}

TEST_F(BoardProcessorTest, AFillLoopThatRunsOutOfDisplayMemoryGoesOnOutsideIt) {
  // Two turns below the end of display memory, then writes that no memory takes.
  RunOnBoard(FillLoop(0x5555, 0x800000 - 32, 4));
  EXPECT_EQ(TheMachine.Processor.Fault, "");
  EXPECT_EQ(BoardWord(0x800000 - 32), 0x5555);
  EXPECT_EQ(BoardWord(0x800000 - 16), 0x5555);
  EXPECT_EQ(R(A(1)), 0x800000u + 32);
  EXPECT_EQ(R(A(2)), 0u);
  EXPECT_EQ(TheMachine.Processor.Steps, 4u + 4 * 4 + 1);
}

}  // namespace
