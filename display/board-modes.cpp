#include "display/board-modes.h"

#include "display/host-interface.h"
#include "platform/platform.h"

// Board addresses as HSTADRH, HSTADRL halves.
constexpr uint16_t kIoHigh = 0xC000, kDisplayRegistersLow = 0x0000, kHcountLow = 0x01B0;
constexpr uint16_t kBoardHigh = 0x0600, kBoard0C0Low = 0x00C0, kBoard0E0Low = 0x00E0,
                   kBoard020Low = 0x0020;
constexpr uint16_t kSwitching = 0x0008;  // bit 3 of 060000C0h, set while the others are written
constexpr uint16_t kVgaPixelMaskPort = 0x3C6;

void SetBoardMode(const ModeTiming& timing) {
  HostWrite(HSTCTL, kStreamControl);
  SetBoardAddress(kIoHigh, kDisplayRegistersLow);
  // One ascending block move on the PC side: word i lands on HSTDATA + 2i, the board takes
  // each as HSTDATA, and INCW carries them to HESYNC .. DPYSTRT. The single word after it goes
  // to the string move's next address, C7014h.
  HostRegister target = HSTDATA;
  for (const uint16_t word : timing.Display) {
    HostWrite(target, word);
    target += 2;
  }
  SetBoardAddress(kIoHigh, kHcountLow);
  HostWrite(target, timing.Hcount);
  HostWrite(HSTCTL, kSingleControl);
  SetBoardAddress(kBoardHigh, kBoard0C0Low);
  HostWrite(HSTDATA, timing.Board0C0 | kSwitching);
  SetBoardAddress(kBoardHigh, kBoard0E0Low);
  HostWrite(HSTDATA, timing.Board0E0First | timing.Board0E0Second);
  SetBoardAddress(kBoardHigh, kBoard020Low);
  HostWrite(HSTDATA, timing.Board020);
  SetBoardAddress(kBoardHigh, kBoard0C0Low);
  HostWrite(HSTDATA, timing.Board0C0 & 0x00F7);
  SetBoardAddress(0x0000, 0x0000);
}

// The return to text mode addresses the registers through segment C700h: C700:0000h, 0E00h and
// 0F00h are the same physical addresses as HSTDATA, HSTADRL and HSTADRH.
void RestoreTextMode() {
  HostWrite(HSTCTL, kStreamControl);
  SetBoardAddress(kBoardHigh, kBoard0E0Low);
  HostWrite(HSTDATA, TextBoard0E0First | TextBoard0E0Second);
  SetBoardAddress(kBoardHigh, kBoard0C0Low);
  HostWrite(HSTDATA, TextBoard0C0 | kSwitching);
  PortOut(kVgaPixelMaskPort, TextPixelMask & 0xFF);
  SetBoardAddress(kBoardHigh, kBoard0C0Low);
  HostWrite(HSTDATA, TextBoard0C0);
  SetBoardAddress(0x0000, 0x0000);
  BiosRegisters registers;
  registers.AX = 0x0003;
  VideoBios(registers);
}

void SetVgaMode(bool clear) {
  BiosRegisters registers;
  registers.AX = clear ? 0x0013 : 0x0093;  // AL bit 7: the BIOS keeps display memory
  VideoBios(registers);
}
