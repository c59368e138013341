// The VGA stand-in (see vga.h).
#include "machine/vga.h"

#include <cstring>

#include "machine/bus-trace.h"
#include "machine/machine-hooks.h"
#include "machine/machine.h"
#include "machine/video-bios.h"

namespace {

constexpr uint16_t kWidth = kVgaWidth, kHeight = kVgaHeight;

// The machine's part that this file serves.
constexpr VgaState& vga = TheMachine.Vga;

// Bit 7 is split off before the mode is matched, so 93h selects mode 13h with keep set. An unknown
// mode returns early, leaving palette, mask and change count alone.
void SetVideoMode(uint8_t al) {
  const bool keep = (al & 0x80) != 0;
  switch (al & 0x7F) {
    case 0x03:
      vga.Graphics = false;
      if (TheMachine.Hooks.TextModeSet != nullptr) TheMachine.Hooks.TextModeSet(!keep);
      break;
    case 0x13:
      vga.Graphics = true;
      if (!keep) std::memset(vga.Memory, 0, sizeof vga.Memory);
      break;
    default:
      return;
  }
  // Reached for both accepted modes even when keep is set, so a program's own palette must be
  // loaded again after a mode set.
  vga.LoadDefaultPalette();
  ++vga.Changes;
}

}  // namespace

void ResetVga() {
  const uint64_t changes = vga.Changes;
  vga = VgaState();
  vga.Changes = changes + 1;
}

void VideoBios(BiosRegisters& registers) {
  // Recorded before dispatch because function 0Dh overwrites AL.
  if (TheMachine.Trace != nullptr)
    TheMachine.Trace->push_back({BusEvent::VideoBios, 0x10, registers.AX});
  const uint8_t ah = registers.AX >> 8, al = registers.AX & 0xFF;
  const uint16_t x = registers.CX, y = registers.DX;
  switch (ah) {
    case 0x00:
      SetVideoMode(al);
      return;
    case 0x0C:
      // Both coordinates need checking: x = 320 on row 0 would otherwise land on the first dot of
      // row 1.
      if (vga.Graphics && x < kWidth && y < kHeight) {
        vga.Memory[y * kWidth + x] = al;
        ++vga.Changes;
      }
      return;
    case 0x0D:
      registers.AX = uint16_t((registers.AX & 0xFF00) | VgaDot(x, y));
      return;
    case 0x10: {
      // Only BL selects the entry, so the index stays within the 256 colours: BX = 0105h means
      // entry 5.
      VgaColour& colour = vga.Palette[registers.BX & 0xFF];
      if (al == 0x10) {
        // Values above 63 lose their high bits and are not scaled, so 40h becomes 0.
        colour = {uint8_t((registers.DX >> 8) & 63), uint8_t((registers.CX >> 8) & 63),
                  uint8_t(registers.CX & 63)};
        ++vga.Changes;
      } else if (al == 0x15) {
        registers.DX = uint16_t((registers.DX & 0x00FF) | colour.Red << 8);
        registers.CX = uint16_t(colour.Green << 8 | colour.Blue);
      }
      return;
    }
  }
}

void PortOut(uint16_t port, uint8_t value) {
  if (TheMachine.Trace != nullptr) TheMachine.Trace->push_back({BusEvent::PortOut, port, value});
  if (port == 0x3C6) {
    vga.PixelMask = value;
    ++vga.Changes;
  }
}

bool VgaGraphicsMode() {
  return vga.Graphics;
}

uint8_t VgaDot(uint16_t x, uint16_t y) {
  if (!vga.Graphics || x >= kWidth || y >= kHeight) return 0;
  return vga.Memory[y * kWidth + x];
}

VgaColour VgaPalette(uint8_t index) {
  return vga.Palette[index];
}
uint8_t VgaPixelMask() {
  return vga.PixelMask;
}
uint64_t VgaChangeCount() {
  return vga.Changes;
}

// Doesn't check the mode itself; DecodeVideo calls it only in graphics mode. The buffer is sized
// for three bytes per dot, 192000 in all, which is exactly what the loop writes.
void DecodeVgaVideo(VideoFrame& frame) {
  frame.Width = kWidth;
  frame.Height = kHeight;
  frame.Rgb.resize(size_t(kWidth) * kHeight * 3);
  uint8_t* out = frame.Rgb.data();
  for (const uint8_t dot : vga.Memory) {
    // The mask affects the lookup and not the stored dot: with mask 0Fh, dot 35h shows entry 5.
    const VgaColour colour = vga.Palette[dot & vga.PixelMask];
    *out++ = WidenDac(colour.Red);
    *out++ = WidenDac(colour.Green);
    *out++ = WidenDac(colour.Blue);
  }
}
