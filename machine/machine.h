// The emulated machine's whole state in one record: the graphics board's host interface, its
// display memory and registers, its processor, the VGA, the hooks to the host and the trace of
// what the system's code does to the video hardware. Each part's meaning is told where its code
// is: board-bus.h and board.h (the board), vga.h, machine-hooks.h, bus-trace.h.
//
//   TheMachine.Port            the host interface as board-bus.h's fast path needs it
//   TheMachine.Board           HSTCTL, the processor's I/O registers, the trap vectors and the
//                              board's three control registers
//   TheMachine.Processor       the board's processor
//   TheMachine.Vga             mode 13h's memory, the DAC's palette and pixel mask, the mode
//   TheMachine.Hooks           what the machine tells its host; installed by the host at start
//   TheMachine.Trace           the events' list while a bus trace runs, else null
//   TheMachine.DisplayMemory   the board's 1 MiB, one 16-bit word every 10h bits, at the start
//                              of a 2 MiB page of the record's own (kDisplayPageBytes) that
//                              nothing else shares, so that a host may back it with one large
//                              page instead of a page fault for every 4 KiB a drawing reaches
//
// ResetBoard and ResetVga put their parts back to power-on; the hooks stay as installed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/board-registers.h"
#include "machine/bus-trace.h"
#include "machine/machine-hooks.h"

// The host interface's state as the fast path needs it; board.cpp keeps it in step with HSTCTL.
struct HostPort {
  uint32_t Address = 0;    // HSTADRH:HSTADRL, a bit address; the low four bits are ignored
  uint32_t ReadStep = 0;   // 10h while INCR is set, else 0
  uint32_t WriteStep = 0;  // 10h while INCW is set, else 0
  // The fast path serves addresses below this: kDisplayBits normally, 0 while the accesses are
  // being traced, so that every access then takes the out-of-line path.
  uint32_t FastLimit = board_registers::kDisplayBits;
  bool Traced = false;   // a bus trace runs: every access takes the out-of-line path
  uint64_t Changes = 0;  // grows with every write that may change the picture
};

// The board's registers besides the host interface's address (power-on values).
struct BoardRegisters {
  uint16_t Control = board_registers::kHlt;  // HSTCTL
  uint16_t Io[board_registers::kIoWords] = {};
  uint16_t Vectors[board_registers::kVectorWords] = {};
  uint16_t VideoSelect = board_registers::kTextVideoSelect;
  uint16_t PixelFormat = board_registers::kTextPixelFormat;
  uint16_t ColourStage = board_registers::kTextColourStage;
};

// The processor's state, for the tests and the diagnostics.
struct BoardProcessor {
  uint32_t Registers[31] = {};  // A0 .. A14, B0 .. B14, then SP, register 15 of both files
  uint32_t PC = 0;              // bit address of the next instruction
  bool N = false, C = false, Z = false, V = false;
  uint8_t FieldSize[2] = {16, 32};  // FS0, FS1: 1 to 32 (status 00000010h, as after reset)
  bool FieldExtend[2] = {};         // FE0, FE1
  bool Running = false;
  uint64_t Steps = 0;               // instructions executed in the last run
  uint64_t StepLimit = 16'000'000;  // a run stops with a diagnostic after this many
  std::string Fault;                // the last diagnostic, empty if none

  // Register n (0 to 15) of file 0 (A) or 1 (B).
  uint32_t& Register(unsigned file, unsigned n) { return Registers[n == 15 ? 30 : file * 15 + n]; }
};

struct VgaColour {
  uint8_t Red, Green, Blue;  // 0 to 63, as the DAC holds them
};

constexpr uint16_t kVgaWidth = 320, kVgaHeight = 200;

struct VgaState {
  bool Graphics = false;
  uint8_t Memory[kVgaWidth * kVgaHeight] = {};
  VgaColour Palette[256];
  uint8_t PixelMask = 0xFF;
  uint64_t Changes = 0;

  VgaState() { LoadDefaultPalette(); }
  // The BIOS's default palette of every mode set, here a grey ramp, and the mask that shows it.
  void LoadDefaultPalette() {
    for (int i = 0; i < 256; ++i) {
      const uint8_t level = uint8_t(i >> 2);
      Palette[i] = {level, level, level};
    }
    PixelMask = 0xFF;
  }
};

constexpr size_t kDisplayPageBytes = size_t(1) << 21;

struct Machine {
  HostPort Port;  // first: the drawing's hot path reads it once a pixel
  BoardRegisters Board;
  BoardProcessor Processor;
  MachineHookTable Hooks;
  std::vector<BusEvent>* Trace = nullptr;
  VgaState Vga;
  // Last, aligned to its page: the record's size is then a whole number of such pages, so the
  // page from DisplayMemory on lies inside the record, its second half unused.
  alignas(kDisplayPageBytes) uint16_t DisplayMemory[board_registers::kDisplayWords];
};
static_assert(sizeof(Machine::DisplayMemory) <= kDisplayPageBytes);

extern Machine TheMachine;
