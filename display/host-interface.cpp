#include "display/host-interface.h"

// The processor's interrupt registers and its NMI vector (trap 8), as halves of bit addresses.
constexpr uint16_t kIoHigh = 0xC000, kIntenbLow = 0x0110, kIntpendLow = 0x0120;
constexpr uint16_t kNmiVectorHigh = 0xFFFF, kNmiVectorLow = 0xFEE0;

void WriteBoardWords(uint16_t addressHigh, uint16_t addressLow, int16_t count,
                     const uint16_t* words) {
  HostWrite(HSTCTL, kStreamControl);
  SetBoardAddress(addressHigh, addressLow);
  for (int16_t i = 0; i < count; ++i) HostWrite(HSTDATA, words[i]);
}

// Expects INCW in force, as WriteBoardWords leaves it: the entry's high half reaches the
// vector's second word through it.
void RunBoardProgram(uint16_t entryHigh, uint16_t entryLow) {
  SetBoardAddress(kIoHigh, kIntenbLow);
  HostWrite(HSTDATA, 0);
  SetBoardAddress(kIoHigh, kIntpendLow);
  HostWrite(HSTDATA, 0);
  SetBoardAddress(kNmiVectorHigh, kNmiVectorLow);
  HostWrite(HSTDATA, entryLow);
  HostWrite(HSTDATA, entryHigh);
  HostWrite(HSTCTL, kRunControl);
  // The program ends by halting the processor; there is no other way out of this wait.
  while ((HostRead(HSTCTL) & HLT) == 0) {
  }
}
