// Every address and bit of the emulated board, named once for all of the machine's files.
//
// Addresses are the board's 32-bit bit addresses (one 16-bit word every 10h), except the host
// registers, which sit at the PC's physical addresses in segment C000h. What each register means
// is told in board.h.
#pragma once

#include <cstdint>

namespace board_registers {

// The host registers in the PC's memory. Each answers on its whole 256-byte page, HSTDATA on
// every page below HSTCTL's, so an ascending block move from C7000h keeps landing on HSTDATA.
constexpr uint32_t kHostWindowFirst = 0xC7000, kHostWindowEnd = 0xC8000;
constexpr uint32_t kHstdataPc = 0xC7000;
constexpr uint32_t kHstctlPage = 0xC7D00, kHstadrlPage = 0xC7E00, kHstadrhPage = 0xC7F00;

// HSTCTL bits.
constexpr uint16_t kHlt = 0x8000, kIncr = 0x1000, kIncw = 0x0800, kNmim = 0x0200, kNmi = 0x0100;

// Display memory: 1 MiB from bit address 0.
constexpr uint32_t kDisplayWords = 512u * 1024u;
constexpr uint32_t kDisplayBits = kDisplayWords * 16u;  // bit addresses 0 .. 7FFFFFh

// The processor's 32 I/O registers from C0000000h, by number (address = kIoFirst + 10h × n).
constexpr uint32_t kIoFirst = 0xC0000000, kIoWords = 32;
constexpr unsigned kHeblnk = 1, kHsblnk = 2, kVeblnk = 5, kVsblnk = 6, kDpyctl = 8, kDpystrt = 9;
constexpr unsigned kHstctlL = 15,
                   kHstctlH = 16;  // the two bytes of HSTCTL as the processor sees them

// DPYCTL bits: video enable, non-interlaced, and DUDATE, the step from one line's row to the next.
constexpr uint16_t kEnv = 0x8000, kNil = 0x4000, kDudate = 0x03FC;

// The 32 trap vectors, 32 bits each, low word first; trap 8, the NMI, at FFFFFEE0h.
constexpr uint32_t kVectorsFirst = 0xFFFFFC00, kVectorWords = 64;
constexpr uint32_t kNmiVector = 0xFFFFFEE0;

// The board's own control registers.
constexpr uint32_t kVideoSelect = 0x060000C0;  // bits 2-0 video source, bit 3 hold
constexpr uint32_t kPixelFormat = 0x060000E0;  // bits 1-0 pixel format of the video shift
constexpr uint32_t kColourStage = 0x06000020;  // 37h 8:8:8, CFh 5:5:5, else the palette
constexpr uint16_t kVgaPassesThrough = 2;      // the video source value that shows the VGA
constexpr uint16_t kSourceMask = 0x0007, kHold = 0x0008;
constexpr uint16_t kFormatMask = 0x0003;
constexpr uint16_t kFormat32 = 1, kFormat16 = 2, kFormat8 = 3;
constexpr uint16_t kStage888 = 0x37, kStage555 = 0xCF;

// Power-on values of the control registers: the VGA drives the screen.
constexpr uint16_t kTextVideoSelect = 0x0002, kTextPixelFormat = 0x000C, kTextColourStage = 0;

}  // namespace board_registers
