// The PC keyboard's scan codes of the keys without a character, as the BIOS gives them after a
// 0 code, written out from the PC's keyboard tables and nothing of the project's: the key
// tables of the hosts are checked against these.
//
//   kPcScanCodes            every such key by name
//   PcScanCodeOf(name)      the key's code; a test failure and 0 for a name not in the table
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

struct PcScanCode {
  const char* Name;
  uint8_t Code;
};

inline constexpr PcScanCode kPcScanCodes[] = {
    {"Home", 0x47}, {"Up", 0x48},   {"PageUp", 0x49},   {"Left", 0x4B},   {"Right", 0x4D},
    {"End", 0x4F},  {"Down", 0x50}, {"PageDown", 0x51}, {"Insert", 0x52}, {"Delete", 0x53},
    {"F1", 0x3B},   {"F2", 0x3C},   {"F3", 0x3D},       {"F4", 0x3E},     {"F5", 0x3F},
    {"F6", 0x40},   {"F7", 0x41},   {"F8", 0x42},       {"F9", 0x43},     {"F10", 0x44},
    {"F11", 0x85},  {"F12", 0x86},
};

inline uint8_t PcScanCodeOf(std::string_view name) {
  for (const PcScanCode& key : kPcScanCodes) {
    if (name == key.Name) return key.Code;
  }
  ADD_FAILURE() << "no PC key " << name;
  return 0;
}
