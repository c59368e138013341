#include "host/double/test-double.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "host/present/console/cp437.h"
#include "host/present/console/io-error-line.h"
#include "machine/board.h"
#include "machine/machine.h"
#include "machine/vga.h"
#include "platform/platform.h"

TestDoubleRecord TestDouble;

// The machine's reports, captured like everything the program writes.
static void ProcessorFault(std::string_view diagnostic) {
  TestDouble.Error += std::string(diagnostic) + "\n";
}

static void TextModeSet(bool clear) {
  if (!clear) return;
  TestDouble.Screen.clear();
  ++TestDouble.ScreenClears;
}

// Every block handed out since the last reset; a run's blocks live until the next one. The list
// itself is never destroyed, so the blocks stay reachable to the leak checker at the end.
static std::vector<void*>& blocks = *new std::vector<void*>;

void ResetTestDouble() {
  TestDouble = TestDoubleRecord();
  for (void* block : blocks) std::free(block);
  blocks.clear();
  ResetBoard();
  ResetVga();
  // Installed at each reset, never at static initialisation, whose order among files is not
  // fixed: the machine's record may be constructed after it.
  TheMachine.Hooks.ProcessorFault = ProcessorFault;
  TheMachine.Hooks.TextModeSet = TextModeSet;
}

void PushKeys(const std::string& codes, uint64_t availableAtPoll) {
  for (const char c : codes) {
    TestDouble.Keys.push_back({static_cast<uint8_t>(c), availableAtPoll});
  }
}

int RunProgram(const std::function<void()>& entry) {
  try {
    entry();
  } catch (const ProgramEnded& end) {
    return end.ExitCode;
  }
  return 0;
}

int ArgumentCount() {
  return static_cast<int>(TestDouble.Arguments.size());
}

std::string_view Argument(int index) {
  if (index < 1 || index > ArgumentCount()) return {};
  return TestDouble.Arguments[index - 1];
}

std::string_view ExecutablePath() {
  return TestDouble.ExecutablePath;
}

bool NamedByDesktop() {
  return TestDouble.NamedByDesktop;
}

void EndProgram(int exitCode) {
  throw ProgramEnded{exitCode};
}

void RunTimeIoError(int errorNumber, std::string_view fileName) {
  const std::string line = RunTimeIoErrorLine(errorNumber, fileName);
  TestDouble.Error += line;
  TestDouble.Screen += line;
  EndProgram(errorNumber);
}

static void Capture(ConsoleStream stream, const std::string& text) {
  (stream == ConsoleStream::Error ? TestDouble.Error : TestDouble.Output) += text;
  TestDouble.Screen += text;
}

void ConsoleText(ConsoleStream stream, std::string_view cp437) {
  std::string utf8;
  AppendCp437AsUtf8(utf8, cp437);
  Capture(stream, utf8);
}

void ConsoleBytes(ConsoleStream stream, std::string_view bytes) {
  Capture(stream, std::string(bytes));
}

void ConsoleNumber(ConsoleStream stream, int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
  Capture(stream, digits);
}

static bool HeadKeyAvailable() {
  return !TestDouble.Keys.empty() && TestDouble.Keys.front().AvailableAtPoll <= TestDouble.Polls;
}

static void Poll() {
  ++TestDouble.Polls;
  if (TestDouble.OnPoll) TestDouble.OnPoll(TestDouble.Polls);
}

// Never set: every KeyWaiting call is a poll.
uint32_t KeyQuietCalls = 0;

bool LookForKey() {
  Poll();
  return HeadKeyAvailable();
}

uint8_t ReadKey() {
  Poll();
  if (TestDouble.Keys.empty()) {
    if (TestDouble.ReadKeyAtEndGivesEsc) return 0x1B;
    std::abort();  // a test that runs out of keys would wait for ever
  }
  // A read waits: time passes until the head key is due.
  const ScriptedKey key = TestDouble.Keys.front();
  TestDouble.Keys.pop_front();
  if (key.AvailableAtPoll > TestDouble.Polls) TestDouble.Polls = key.AvailableAtPoll;
  return key.Code;
}

void* AllocateBlock(size_t bytes) {
  const int64_t index = TestDouble.Allocations++;
  if (TestDouble.FailAllocationsAfter >= 0 && index >= TestDouble.FailAllocationsAfter) {
    return nullptr;
  }
  if (TestDouble.FailAllocationsOver >= 0 &&
      bytes > static_cast<size_t>(TestDouble.FailAllocationsOver)) {
    return nullptr;
  }
  void* block = std::calloc(1, bytes == 0 ? 1 : bytes);
  if (block != nullptr) blocks.push_back(block);
  return block;
}

void AdviseScatteredTable(void* /*table*/, size_t /*bytes*/) {}

uint32_t ColourNodeBudget() {
  return TestDouble.NodeBudget;
}

void SpeakerOn(uint16_t hertz) {
  TestDouble.Tones.push_back({hertz, 0});
}
void SpeakerOff() {
  TestDouble.Tones.push_back({0, 0});
}
void Delay(uint16_t milliseconds) {
  TestDouble.Tones.push_back({0, milliseconds});
}
