// The graphics board's host registers as the PC sees them: four 16-bit registers in the PC's
// memory, segment C000h.
//
//   C7000h .. C7CFEh   HSTDATA   data at the current board address (the whole range answers, so
//                                an ascending block move from C7000h keeps landing on HSTDATA)
//   C7D00h .. C7DFEh   HSTCTL    control word
//   C7E00h .. C7EFEh   HSTADRL   current board address, low 16 bits
//   C7F00h .. C7FFEh   HSTADRH   current board address, high 16 bits
//   anything else      no board there: writes are dropped, reads give 0
//
// HostBusRead and HostBusWrite take the PC's physical address of a word. While no bus trace runs,
// the accesses of every pixel are served right here, at the registers' own addresses: HSTDATA
// while the current address lies in display memory (a compare, one array access, one add), the
// two address halves, HSTCTL read, and HSTCTL written with HLT set (the processor stays halted,
// so only the word and its two address steps change). Everything else, and every access while a
// trace runs, goes to the board's out-of-line code (board.cpp), which records it. The board
// answers both paths alike. HostBusWritePair is two HostBusWrite calls to one register with a
// single test and address update when both words land in display memory: the streamed 32-bit
// pixel. HostBusReadBracket serves a single pixel's whole read bracket (GetPixel's) at once while
// no trace runs. The emulated board itself is described in board.h.
#pragma once

#include <cstdint>

#include "machine/board-registers.h"
#include "machine/machine.h"

namespace board_bus {

using board_registers::kDisplayBits;
using board_registers::kDisplayWords;
using board_registers::kHlt;
using board_registers::kHstadrhPage;
using board_registers::kHstadrlPage;
using board_registers::kHstctlPage;
using board_registers::kHstdataPc;
using board_registers::kIncr;
using board_registers::kIncw;

// No bus trace runs: the registers' accesses may take the inline path.
inline bool Untraced() {
  return !TheMachine.Port.Traced;
}

// HSTCTL takes a word: the word kept, and the address steps after a read and a write that its
// INCR and INCW bits give. Every change of HSTCTL goes through here.
inline void StoreControl(uint16_t word) {
  TheMachine.Board.Control = word;
  TheMachine.Port.ReadStep = (word & kIncr) ? 0x10 : 0;
  TheMachine.Port.WriteStep = (word & kIncw) ? 0x10 : 0;
}

uint16_t SlowRead(uint32_t pcAddress);
void SlowWrite(uint32_t pcAddress, uint16_t word);

}  // namespace board_bus

// A single pixel's read bracket in one step: the accesses HSTCTL read (the word found),
// HSTCTL <- found OR bits, then for each word its address set and HSTDATA read, then
// HSTCTL <- found. Served from display memory at once while no bus trace runs, the processor is
// halted, both HSTCTL words have HLT set (so neither write releases it) and every word lies in
// display memory; the board is left as those accesses leave it (HSTCTL as found, the address
// after the last word's read). Otherwise nothing is done and the answer is false: the caller then
// makes the accesses one by one.
inline bool HostBusReadBracket(uint16_t bits, const uint32_t* addresses, int count, uint16_t* words,
                               uint16_t& found) {
  using namespace board_bus;
  HostPort& Port = TheMachine.Port;
  const uint16_t control = TheMachine.Board.Control;
  if (!Untraced() || TheMachine.Processor.Running || (control & kHlt) == 0 || (bits & kHlt) == 0)
    return false;
  for (int k = 0; k < count; ++k) {
    if (addresses[k] >= kDisplayBits) return false;
  }
  for (int k = 0; k < count; ++k) words[k] = TheMachine.DisplayMemory[addresses[k] >> 4];
  Port.Address = addresses[count - 1] + (((control | bits) & kIncr) != 0 ? 0x10 : 0);
  found = control;
  return true;
}

inline uint16_t HostBusRead(uint32_t pcAddress) {
  using namespace board_bus;
  HostPort& Port = TheMachine.Port;
  uint16_t* const DisplayMemory = TheMachine.DisplayMemory;
  const uint32_t address = Port.Address;
  if (pcAddress == kHstdataPc && address < Port.FastLimit) [[likely]] {
    Port.Address = address + Port.ReadStep;
    return DisplayMemory[address >> 4];
  }
  if (Untraced()) {
    if (pcAddress == kHstctlPage) return TheMachine.Board.Control;
    if (pcAddress == kHstadrlPage) return uint16_t(address);
    if (pcAddress == kHstadrhPage) return uint16_t(address >> 16);
  }
  return SlowRead(pcAddress);
}

inline void HostBusWrite(uint32_t pcAddress, uint16_t word) {
  using namespace board_bus;
  HostPort& Port = TheMachine.Port;
  uint16_t* const DisplayMemory = TheMachine.DisplayMemory;
  const uint32_t address = Port.Address;
  if (pcAddress == kHstdataPc && address < Port.FastLimit) [[likely]] {
    DisplayMemory[address >> 4] = word;
    Port.Address = address + Port.WriteStep;
    ++Port.Changes;
    return;
  }
  if (Untraced()) {
    if (pcAddress == kHstadrlPage) {
      Port.Address = (address & 0xFFFF0000u) | word;
      return;
    }
    if (pcAddress == kHstadrhPage) {
      Port.Address = (address & 0x0000FFFFu) | uint32_t{word} << 16;
      return;
    }
    // With HLT set, and the processor halted as it always is when the PC writes, the write only
    // stores the word.
    if (pcAddress == kHstctlPage && (word & kHlt) != 0 && !TheMachine.Processor.Running) {
      StoreControl(word);
      return;
    }
  }
  SlowWrite(pcAddress, word);
}

inline void HostBusWritePair(uint32_t pcAddress, uint16_t first, uint16_t second) {
  using namespace board_bus;
  HostPort& Port = TheMachine.Port;
  uint16_t* const DisplayMemory = TheMachine.DisplayMemory;
  const uint32_t address = Port.Address;
  const uint32_t step = Port.WriteStep;
  // Both words in display memory (the sum taken in 64 bits, so that it cannot wrap).
  if (pcAddress == kHstdataPc && uint64_t{address} + step < Port.FastLimit) [[likely]] {
    DisplayMemory[address >> 4] = first;
    DisplayMemory[(address + step) >> 4] = second;
    Port.Address = address + 2 * step;
    Port.Changes += 2;
    return;
  }
  HostBusWrite(pcAddress, first);
  HostBusWrite(pcAddress, second);
}
