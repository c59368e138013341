// The PC keyboard's scan codes of the keys without a character, as the BIOS gives them after a
// 0 code: the hosts' one table, from which the terminal's key sequences and the window's keysyms
// both take their codes.
//
//   PcKey          the keys by name
//   PcScan(key)    the key's scan code
#pragma once

#include <cstddef>
#include <cstdint>

enum class PcKey : uint8_t {
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Home,
  Up,
  PageUp,
  Left,
  Right,
  End,
  Down,
  PageDown,
  Insert,
  Delete,
  ShiftTab,
};

constexpr uint8_t PcScan(PcKey key) {
  constexpr uint8_t codes[] = {
      0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x85, 0x86,  // F1 to F12
      0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53,              // Home ... Delete
      0x0F,                                                                    // Shift-Tab
  };
  static_assert(sizeof codes == static_cast<size_t>(PcKey::ShiftTab) + 1);
  return codes[static_cast<size_t>(key)];
}
