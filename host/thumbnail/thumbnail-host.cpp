#include "host/thumbnail/thumbnail-host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "host/files/fresh-pages.h"
#include "host/present/console/console-text.h"
#include "host/present/console/io-error-line.h"
#include "host/present/thumbnail/thumbnail-scaling.h"
#include "machine/board.h"
#include "machine/machine.h"
#include "machine/vga.h"
#include "machine/video-output.h"
#include "platform/platform.h"

namespace {
struct HeadlessState {
  std::string Executable;
  std::string Input;
  std::string* Messages = nullptr;  // where the messages go instead of standard error
  std::vector<void*> Blocks;        // what AllocateBlock gave out
  bool LargeDisplay = false;        // display memory is one huge page
};
HeadlessState state;

struct RunEnded {
  int ExitCode;
};

void WriteError(const std::string& bytes) {
  if (state.Messages != nullptr) {
    state.Messages->append(bytes);
    return;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}

// The desktop's logs gather many programs' lines: each of this host's own begins with the
// program's name, as the fatal lines do.
void ProcessorFault(std::string_view diagnostic) {
  WriteError(state.Executable + ": " + std::string(diagnostic) + "\n");
}
}  // namespace

int RunHeadless(const std::string& executable, const std::string& input,
                const std::function<void()>& entry) {
  state.Executable = executable;
  state.Input = input;
  TheMachine.Hooks.ProcessorFault = ProcessorFault;
  TheMachine.Hooks.TextModeSet = nullptr;
  // Dropping part of a huge page would split it: its clear is written.
  TheMachine.Hooks.ZeroWords = state.LargeDisplay ? nullptr : ZeroWordsWithFreshPages;
  try {
    entry();
  } catch (const RunEnded& end) {
    return end.ExitCode;
  }
  return 0;
}

void BackDisplayWithLargePage() {
  state.LargeDisplay = BackWithLargePage(TheMachine.DisplayMemory);
}

bool ShownWindow(int x, int y, int width, int height, RgbPicture& picture) {
  VideoFrame frame;
  if (DecodeVideo(frame) != VideoSource::Board) return false;
  if (x == 0 && y == 0 && width == frame.Width && height == frame.Height) {
    // The whole screen: the frame itself, without a copy.
    picture.Width = frame.Width;
    picture.Height = frame.Height;
    picture.Rgb = std::move(frame.Rgb);
    return true;
  }
  picture = ThumbnailRect(frame.Rgb.data(), frame.Width, frame.Height, x, y, width, height);
  return true;
}

int ArgumentCount() {
  return 1;
}

std::string_view Argument(int index) {
  return index == 1 ? std::string_view(state.Input) : std::string_view();
}

std::string_view ExecutablePath() {
  return state.Executable;
}

// A headless drawing chooses its file's format itself (SelectImageFileByLastExtension).
bool NamedByDesktop() {
  return false;
}

void EndProgram(int exitCode) {
  throw RunEnded{exitCode};
}

void RunTimeIoError(int errorNumber, std::string_view fileName) {
  WriteError(state.Executable + ": " + RunTimeIoErrorLine(errorNumber, fileName));
  EndProgram(errorNumber);
}

// Only what goes to standard error is written: the messages. Standard output stays the
// caller's.
void ConsoleText(ConsoleStream stream, std::string_view cp437) {
  if (stream == ConsoleStream::Error) WriteError(ConsoleTextForm(cp437, ConsoleCharset::Utf8));
}

void ConsoleBytes(ConsoleStream stream, std::string_view bytes) {
  if (stream != ConsoleStream::Error) return;
  WriteError(ConsoleNameForm(bytes, isatty(STDERR_FILENO) == 1, ConsoleCharset::Utf8));
}

void ConsoleNumber(ConsoleStream stream, int64_t value, int width) {
  if (stream != ConsoleStream::Error) return;
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
  WriteError(digits);
}

uint32_t KeyQuietCalls = 0;

bool LookForKey() {
  return false;
}

// Nothing asks for a key in a drawing; should anything, the answer ends the run as Esc would.
uint8_t ReadKey() {
  return 0x1B;
}

void CaptureHeadlessMessages(std::string* into) {
  state.Messages = into;
}

void PowerOnHeadless() {
  ResetBoard();
  ResetVga();
}

void ReleaseHeadlessBlocks() {
  for (void* block : state.Blocks) std::free(block);
  state.Blocks.clear();
}

void* AllocateBlock(size_t bytes) {
  void* const block = std::calloc(1, bytes == 0 ? 1 : bytes);
  if (block == nullptr) return nullptr;
  try {
    state.Blocks.push_back(block);
  } catch (const std::bad_alloc&) {
    std::free(block);
    return nullptr;
  }
  return block;
}

// The thumbnailer counts no colours.
void AdviseScatteredTable(void* /*table*/, size_t /*bytes*/) {}

uint32_t ColourNodeBudget() {
  return 0;
}

void SpeakerOn(uint16_t /*hertz*/) {}
void SpeakerOff() {}
void Delay(uint16_t /*milliseconds*/) {}
