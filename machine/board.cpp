// The emulated board's host interface and address map (see board.h).
#include "machine/board.h"

#include <cstring>

#include "machine/board-registers.h"
#include "machine/bus-trace.h"

#include "machine/machine.h"

using board_bus::kDisplayBits;

namespace {

using namespace board_registers;

// The machine's parts that this file serves.
constexpr HostPort& Port = TheMachine.Port;
// The reference keeps the array type, so sizeof in ResetBoard gives the whole memory and not the
// size of a pointer.
constexpr auto& DisplayMemory = TheMachine.DisplayMemory;
constexpr BoardRegisters& board = TheMachine.Board;
constexpr BoardProcessor& cpu = TheMachine.Processor;

// Every change of HSTCTL, from the host or from the processor through HSTCTLH/HSTCTLL. With HLT
// set it is what the inline path of board-bus.h does as well.
void SetControl(uint16_t value) {
  board_bus::StoreControl(value);
  if (value & kHlt) {
    cpu.Running = false;
    return;
  }
  // A running program can reach this point through WriteIo; without the return, RunBoardProcessor
  // would be entered again from inside its own run.
  if (cpu.Running) return;  // the processor is releasing itself again: nothing new
  const bool nmi = (value & kNmi) != 0;
  // Cleared before the run starts, so the program and later host reads find NMI already 0.
  if (nmi) board.Control &= uint16_t(~kNmi);  // taken
  RunBoardProcessor(nmi, (value & kNmim) == 0);
}

// Both halves of HSTCTL come from board.Control, each in its own bit position: with Control at
// 8034h, HSTCTLL reads 0034h and HSTCTLH 8000h. The index must be below kIoWords.
uint16_t ReadIo(uint32_t index) {
  if (index == kHstctlL) return board.Control & 0x00FF;
  if (index == kHstctlH) return board.Control & 0xFF00;
  return board.Io[index];
}

// A write to one half is merged with the other half and passed to SetControl, so it can halt or
// release the processor just as a host write does.
void WriteIo(uint32_t index, uint16_t word) {
  if (index == kHstctlL) {
    SetControl(uint16_t((board.Control & 0xFF00) | (word & 0x00FF)));
  } else if (index == kHstctlH) {
    SetControl(uint16_t((word & 0xFF00) | (board.Control & 0x00FF)));
  } else {
    board.Io[index] = word;
  }
}

}  // namespace

uint16_t BoardRead(uint32_t bitAddress) {
  if (bitAddress < kDisplayBits) return DisplayMemory[bitAddress >> 4];
  // The unsigned subtraction wraps for addresses below kIoFirst, so one comparison checks both
  // ends. C00000F0h gives offset F0h and index 15.
  if (bitAddress - kIoFirst < kIoWords * 16) return ReadIo((bitAddress - kIoFirst) >> 4);
  if (bitAddress >= kVectorsFirst) return board.Vectors[(bitAddress - kVectorsFirst) >> 4];
  switch (bitAddress & ~0xFu) {
    case kVideoSelect:
      return board.VideoSelect;
    case kPixelFormat:
      return board.PixelFormat;
    case kColourStage:
      return board.ColourStage;
  }
  return 0;
}

void BoardWrite(uint32_t bitAddress, uint16_t word) {
  // Counted before decoding, so even a dropped write raises the count: a viewer may redraw
  // needlessly but misses no change made here.
  ++Port.Changes;
  if (bitAddress < kDisplayBits) {
    DisplayMemory[bitAddress >> 4] = word;
  } else if (bitAddress - kIoFirst < kIoWords * 16) {
    WriteIo((bitAddress - kIoFirst) >> 4, word);
  } else if (bitAddress >= kVectorsFirst) {
    board.Vectors[(bitAddress - kVectorsFirst) >> 4] = word;
  } else {
    switch (bitAddress & ~0xFu) {
      case kVideoSelect:
        board.VideoSelect = word;
        break;
      case kPixelFormat:
        board.PixelFormat = word;
        break;
      case kColourStage:
        board.ColourStage = word;
        break;
    }
  }
}

// The comparisons climb through the window, so each branch relies on the earlier ones having
// failed. An address outside the window reads 0 but is still traced.
uint16_t board_bus::SlowRead(uint32_t pcAddress) {
  uint16_t word = 0;
  if (pcAddress >= kHostWindowFirst && pcAddress < kHostWindowEnd) {
    if (pcAddress < kHstctlPage) {
      word = BoardRead(Port.Address);
      // ReadStep is 0 while INCR is clear, so the addition needs no test.
      Port.Address += Port.ReadStep;
    } else if (pcAddress < kHstadrlPage) {
      word = board.Control;
    } else if (pcAddress < kHstadrhPage) {
      word = uint16_t(Port.Address);
    } else {
      word = uint16_t(Port.Address >> 16);
    }
  }
  if (TheMachine.Trace != nullptr)
    TheMachine.Trace->push_back({BusEvent::HostRead, pcAddress, word});
  return word;
}

void board_bus::SlowWrite(uint32_t pcAddress, uint16_t word) {
  if (TheMachine.Trace != nullptr)
    TheMachine.Trace->push_back({BusEvent::HostWrite, pcAddress, word});
  if (pcAddress < kHostWindowFirst || pcAddress >= kHostWindowEnd) return;
  if (pcAddress < kHstctlPage) {
    // The address advances after the write, also when the write itself changes HSTCTL.
    const uint32_t address = Port.Address;
    Port.Address = address + Port.WriteStep;
    // BoardWrite may end in SetControl and run the processor, so it gets the saved address after
    // Port.Address has moved on.
    BoardWrite(address, word);
  } else if (pcAddress < kHstadrlPage) {
    SetControl(word);
  } else if (pcAddress < kHstadrhPage) {
    // Only this half changes and nothing carries into the other, so the halves may be written in
    // either order.
    Port.Address = (Port.Address & 0xFFFF0000u) | word;
  } else {
    Port.Address = (Port.Address & 0x0000FFFFu) | (uint32_t(word) << 16);
  }
}

uint16_t BoardHostControl() {
  return board.Control;
}
uint32_t BoardHostAddress() {
  return Port.Address;
}

void HaltBoardProcessor() {
  SetControl(board.Control | kHlt);
}

void ResetBoard() {
  board = BoardRegisters();
  std::memset(DisplayMemory, 0, sizeof DisplayMemory);
  // Saved because replacing Port would zero the count, and a viewer comparing counts could then
  // miss the reset.
  const uint64_t changes = Port.Changes;
  Port = HostPort();
  Port.Changes = changes + 1;  // the count only grows
  TraceBus(nullptr);
  // This must follow the replacement of Port, which would otherwise overwrite any port state set
  // from HSTCTL.
  board_bus::StoreControl(board.Control);
  cpu = BoardProcessor();
}
