// The graphics board's host interface: the board access layer, the only code that reaches the
// board, and the primitives built on it.
//
// The PC sees the TMS34010's four host registers in its memory, segment C000h:
//   HSTDATA  C000:7000h  the board word at the current address
//   HSTCTL   C000:7D00h  control: bit 15 HLT (halted), 14 CF (cache flush), 12 INCR and 11 INCW
//                        (the address advances by one word after each read, each write),
//                        9 NMIM (no context saved on NMI), 8 NMI (raise a nonmaskable interrupt)
//   HSTADRL  C000:7E00h  current board address, low 16 bits
//   HSTADRH  C000:7F00h  current board address, high 16 bits
// Board addresses are 32-bit bit addresses; the word at A is followed by the word at A + 10h.
// The host interface ignores the four lowest bits, so a byte's bit address selects its word.
//
//   HostWrite(register, word)        one word to a host register (the PC address of a register)
//   HostRead(register)               one word from HSTDATA or HSTCTL
//   HostWritePair(register, a, b)    two words to one register, a then b (two HostWrite calls)
//   SetBoardAddress(high, low)       HSTADRL <- low, then HSTADRH <- high, always in this order
//   WriteBoardWords(high, low, n, w) HSTCTL <- D800h, the address, then n words through INCW;
//                                    leaves HSTCTL at D800h
//   RunBoardProgram(high, low)       INTENB and INTPEND cleared, the NMI vector pointed at the
//                                    program, the processor released; returns when it halts
//   PixelAddress(x, y, size)         the HSTADRH and HSTADRL halves of a pixel's bit address
//   ReadPixelWords(bits, at, n, w)   a single pixel's read bracket: OpenBracket(bits), for each
//                                    of n words its address and an HSTDATA read, CloseBracket
//   OpenBracket(bits), CloseBracket  the access bracket of a single pixel access or a row:
//                                    SavedControl <- HSTCTL, HSTCTL <- SavedControl OR bits;
//                                    then HSTCTL <- SavedControl. Brackets do not nest.
#pragma once

#include <cstdint>

#include "platform/platform.h"

using HostRegister = uint32_t;  // the PC's physical address of a host register

constexpr HostRegister HSTDATA = 0xC7000;
constexpr HostRegister HSTCTL = 0xC7D00;
constexpr HostRegister HSTADRL = 0xC7E00;
constexpr HostRegister HSTADRH = 0xC7F00;

constexpr uint16_t HLT = 0x8000, CF = 0x4000, INCR = 0x1000, INCW = 0x0800;
constexpr uint16_t NMIM = 0x0200, NMI = 0x0100;

constexpr uint16_t kStreamControl = HLT | CF | INCR | INCW;  // D800h
constexpr uint16_t kSingleControl = HLT | CF;                // C000h
constexpr uint16_t kRunControl = CF | NMIM | NMI;            // 4300h

// The HSTCTL word found when the open bracket began (kept with the other driver fields).
extern uint16_t SavedControl;

inline void HostWrite(HostRegister hostRegister, uint16_t word) {
  HostBusWrite(hostRegister, word);
}
inline uint16_t HostRead(HostRegister hostRegister) {
  return HostBusRead(hostRegister);
}
// Two words to one register, first then second: the same as two HostWrite calls.
inline void HostWritePair(HostRegister hostRegister, uint16_t first, uint16_t second) {
  HostBusWritePair(hostRegister, first, second);
}

inline void SetBoardAddress(uint16_t high, uint16_t low) {
  HostWrite(HSTADRL, low);
  HostWrite(HSTADRH, high);
}

void WriteBoardWords(uint16_t addressHigh, uint16_t addressLow, int16_t count,
                     const uint16_t* words);
void RunBoardProgram(uint16_t entryHigh, uint16_t entryLow);

struct BoardAddress {
  uint16_t High;  // for HSTADRH
  uint16_t Low;   // for HSTADRL
};

// Rows are 16384 bits in the 16- and 32-bit modes and 8192 bits in the 8-bit modes, so the low
// half holds x's bits and the row's lowest two (three) bits, the high half the rest of the row.
// Inside the screen the halves are exactly those of the bit address; beyond it the low half
// wraps at 16 bits and carries nothing into the high half.
inline BoardAddress PixelAddress(uint16_t x, uint16_t y, uint8_t size) {
  switch (size) {
    case 32:
      return {uint16_t(y / 4), uint16_t(x * 32 + (y % 4) * 0x4000)};
    case 16:
      return {uint16_t(y / 4), uint16_t(x * 16 + (y % 4) * 0x4000)};
  }
  return {uint16_t(y / 8), uint16_t(x * 8 + (y % 8) * 0x2000)};
}

inline void OpenBracket(uint16_t bits);
inline void CloseBracket();

// A single pixel's read in its access bracket: OpenBracket(bits), then for each of count words
// (1 or 2) SetBoardAddress(at[k]) and a read of HSTDATA, then CloseBracket. While no bus trace
// runs the board serves the bracket from its memory in one step, with the same words and the
// same state after it.
inline void ReadPixelWords(uint16_t bits, const BoardAddress* at, int count, uint16_t* words) {
  uint32_t addresses[2] = {};
  for (int k = 0; k < count; ++k) addresses[k] = uint32_t{at[k].High} << 16 | at[k].Low;
  if (HostBusReadBracket(bits, addresses, count, words, SavedControl)) return;
  OpenBracket(bits);
  for (int k = 0; k < count; ++k) {
    SetBoardAddress(at[k].High, at[k].Low);
    words[k] = HostRead(HSTDATA);
  }
  CloseBracket();
}

inline void OpenBracket(uint16_t bits) {
  SavedControl = HostRead(HSTCTL);
  HostWrite(HSTCTL, uint16_t(SavedControl | bits));
}
inline void CloseBracket() {
  HostWrite(HSTCTL, SavedControl);
}
