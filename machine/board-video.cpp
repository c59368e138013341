// The board's video output: the picture decoded from display memory the way the board's raster
// hardware reads it out (see board.h for the registers and their meanings).
#include <algorithm>

#include "machine/board-registers.h"
#include "machine/board.h"
#include "machine/machine.h"
#include "machine/vga.h"

namespace {

using namespace board_registers;

constexpr uint16_t kLargest = 2048;  // a raster beyond this is no picture a monitor would show

uint16_t DisplayRegister(unsigned index) {
  return BoardRead(kIoFirst + index * 16);
}

unsigned PixelBits() {
  switch (BoardRead(kPixelFormat) & kFormatMask) {
    case kFormat32:
      return 32;
    case kFormat16:
      return 16;
    case kFormat8:
      return 8;
  }
  return 0;
}

unsigned PixelsPerClock(unsigned bits) {
  return bits == 16 ? 4 : 8;
}

uint8_t Widen5(uint32_t v) {
  return uint8_t((v & 31) << 3 | (v & 31) >> 2);
}

// A word as the video shift reads it: straight from display memory where it lies there.
uint16_t VideoWord(uint32_t bitAddress) {
  const auto& DisplayMemory = TheMachine.DisplayMemory;
  return bitAddress < kDisplayBits ? DisplayMemory[bitAddress >> 4] : BoardRead(bitAddress);
}

uint32_t PixelValue(uint32_t bitAddress, unsigned bits) {
  if (bits == 32) return VideoWord(bitAddress) | uint32_t(VideoWord(bitAddress + 16)) << 16;
  if (bits == 16) return VideoWord(bitAddress);
  return (VideoWord(bitAddress) >> (bitAddress & 8)) & 0xFF;
}

}  // namespace

bool BoardDrivesScreen() {
  return (BoardRead(kVideoSelect) & kSourceMask) != kVgaPassesThrough && PixelBits() != 0;
}

void BoardVideoSize(uint16_t& width, uint16_t& height) {
  const uint16_t heblnk = DisplayRegister(kHeblnk), hsblnk = DisplayRegister(kHsblnk);
  const uint16_t veblnk = DisplayRegister(kVeblnk), vsblnk = DisplayRegister(kVsblnk);
  const bool interlaced = (DisplayRegister(kDpyctl) & kNil) == 0;
  const uint32_t clocks = hsblnk > heblnk ? hsblnk - heblnk : 0;
  const uint32_t lines = (vsblnk > veblnk ? vsblnk - veblnk : 0) * (interlaced ? 2 : 1);
  width = uint16_t(std::min<uint32_t>(clocks * PixelsPerClock(PixelBits()), kLargest));
  height = uint16_t(std::min<uint32_t>(lines, kLargest));
}

void DecodeBoardVideo(VideoFrame& frame) {
  const unsigned bits = PixelBits();
  const uint16_t dpyctl = DisplayRegister(kDpyctl), dpystrt = DisplayRegister(kDpystrt);
  const bool interlaced = (dpyctl & kNil) == 0;
  BoardVideoSize(frame.Width, frame.Height);
  // Every byte is written below, unless the picture is black; a frame of the same size keeps
  // its buffer.
  frame.Rgb.resize(size_t(frame.Width) * frame.Height * 3);
  if (bits == 0 || (dpyctl & kEnv) == 0 || (BoardRead(kVideoSelect) & kHold) != 0) {
    std::fill(frame.Rgb.begin(), frame.Rgb.end(), uint8_t{0});
    return;
  }

  // The colour stage's table for 8-bit values, the palette unless the stage is a direct one.
  const uint16_t stage = BoardRead(kColourStage);
  uint8_t table[256][3];
  for (unsigned v = 0; v < 256; ++v) {
    if (stage == kStage888) {
      table[v][0] = 0, table[v][1] = uint8_t(v), table[v][2] = 0;
    } else if (stage == kStage555) {
      table[v][0] = 0, table[v][1] = Widen5(v >> 5), table[v][2] = Widen5(v);
    } else {
      const VgaColour c = VgaPalette(uint8_t(v));
      table[v][0] = WidenDac(c.Red), table[v][1] = WidenDac(c.Green),
      table[v][2] = WidenDac(c.Blue);
    }
  }

  // The display address counts down from DPYSTRT and is shown complemented (ORG 0): so row n
  // of a field starts at ~DPYSTRT + n × DUDATE, in units of 100h bits; the odd field of an
  // interlaced picture starts half a step later.
  const uint16_t first = uint16_t(~dpystrt) & 0xFFFC, step = dpyctl & kDudate;
  const unsigned repeat = (dpystrt & 3) + 1;
  uint8_t* out = frame.Rgb.data();
  for (uint32_t y = 0; y < frame.Height; ++y) {
    const uint32_t field = interlaced ? y & 1 : 0, line = interlaced ? y >> 1 : y;
    const uint16_t row = uint16_t(first + (line / repeat) * step + field * (step / 2)) & 0xFFFC;
    uint32_t address = uint32_t(row) << 8;
    if (address + frame.Width * bits <= board_bus::kDisplayBits && (bits == 32 || bits == 16) &&
        (stage == 0x37 || stage == 0xCF)) {
      // The usual rows, the true-colour modes' lines that lie in display memory, straight
      // from its words.
      const uint16_t* word = TheMachine.DisplayMemory + (address >> 4);
      if (bits == 32 && stage == 0x37) {
        for (uint32_t x = 0; x < frame.Width; ++x, word += 2, out += 3) {
          out[0] = uint8_t(word[0] >> 8), out[1] = uint8_t(word[0]), out[2] = uint8_t(word[1]);
        }
        continue;
      }
      if (bits == 16 && stage == 0xCF) {
        for (uint32_t x = 0; x < frame.Width; ++x, ++word, out += 3) {
          const uint32_t v = *word;
          out[0] = Widen5(v >> 10), out[1] = Widen5(v >> 5), out[2] = Widen5(v);
        }
        continue;
      }
    }
    for (uint32_t x = 0; x < frame.Width; ++x, address += bits, out += 3) {
      const uint32_t v = PixelValue(address, bits);
      if (bits == 8) {
        out[0] = table[v][0], out[1] = table[v][1], out[2] = table[v][2];
      } else if (stage == kStage888) {
        out[0] = uint8_t(v >> 8), out[1] = uint8_t(v), out[2] = uint8_t(v >> 16);
      } else if (stage == kStage555) {
        out[0] = Widen5(v >> 10), out[1] = Widen5(v >> 5), out[2] = Widen5(v);
      } else {
        out[0] = table[v & 0xFF][0], out[1] = table[v & 0xFF][1], out[2] = table[v & 0xFF][2];
      }
    }
  }
}
