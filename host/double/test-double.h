// The test double of the platform surface: the same calls as the Linux implementation, with
// scripted keys, captured console text, recorded tones and a program end that a test catches.
//
//   ResetTestDouble()          a fresh double: no arguments, no keys, empty captures; the
//                              blocks that AllocateBlock gave out are released, and the board
//                              and the VGA are back in their power-on state
//   TestDouble                 the double's record; tests set and read its fields directly
//   RunProgram(entry)          runs entry (PictorMain, or any lambda) to its end and gives the
//                              exit code (0 when entry returns normally)
//   BindMemoryFile(name, bytes)
//                              a file in memory: the byte files and the directory search find
//                              these bytes under the name (a regular file) before any file on
//                              disk; every other name is a real file. Bindings outlive
//                              ResetTestDouble, so a test may bind before its run starts;
//                              binding a name again replaces its bytes
//   UnbindMemoryFiles()        forgets every binding
//
// The console is captured as the terminal would show it: code page 437 texts in UTF-8, the user's
// bytes unchanged. The emulated board and the VGA are the real ones (board.h, vga.h).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct ScriptedKey {
  uint8_t Code = 0;
  // The key becomes available once KeyWaiting and ReadKey together have been called this many
  // times (counted from the double's reset); 0 means at once.
  uint64_t AvailableAtPoll = 0;
};

struct Tone {
  uint16_t Hertz = 0;         // 0: the speaker was switched off
  uint16_t Milliseconds = 0;  // for a Delay
};

struct TestDoubleRecord {
  // Program start.
  std::vector<std::string> Arguments;  // argument 1 first
  std::string ExecutablePath = "/usr/local/bin/pictor";
  bool NamedByDesktop = false;  // as the desktop entry's command starts the program
  // Console: everything written, by stream, and what the text screen shows since its last clear.
  std::string Output;
  std::string Error;
  std::string Screen;
  int ScreenClears = 0;
  // Keyboard.
  std::deque<ScriptedKey> Keys;
  uint64_t Polls = 0;                         // KeyWaiting and ReadKey calls so far
  std::function<void(uint64_t poll)> OnPoll;  // called at each poll, before the keys are looked at
  bool ReadKeyAtEndGivesEsc = true;           // as headless input does at its end
  // Memory.
  uint32_t NodeBudget = 1024u * 768u;
  int64_t FailAllocationsOver = -1;   // a request above this many bytes fails (-1: none)
  int64_t FailAllocationsAfter = -1;  // this many requests are met, every later one fails
                                      // (-1: none), counted from the reset
  int64_t Allocations = 0;            // requests so far, met or not
  // Files: called with the file's name as each byte file is about to be opened (ResetByteFile),
  // so that a test may change the file just before the program opens it.
  std::function<void(const std::string& name)> OnOpen;
  // The bytes that memory files have handed to their readers' buffers since the reset: what a
  // run has read of them, read-ahead included, and not the bytes it passed over.
  uint64_t MemoryBytesRead = 0;
  // Speaker: SpeakerOn gives {hertz, 0}, SpeakerOff {0, 0}, Delay {0, ms}.
  std::vector<Tone> Tones;
};

extern TestDoubleRecord TestDouble;

void ResetTestDouble();
void PushKeys(const std::string& codes, uint64_t availableAtPoll = 0);

struct ProgramEnded {
  int ExitCode;
};

int RunProgram(const std::function<void()>& entry);

void BindMemoryFile(const std::string& name, std::string bytes);
void UnbindMemoryFiles();
