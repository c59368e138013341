#include "host/present/terminal/key-sequences.h"

#include <algorithm>

#include "host/present/console/pc-keys.h"

namespace {
constexpr uint8_t kEsc = 0x1B;

// PC scan codes of the keys that send an escape sequence, by the sequence's final byte
// (cursor keys, ESC [ A) or its number (editing and function keys, ESC [ 5 ~).
uint8_t ScanCodeOfLetter(char final) {
  switch (final) {
    case 'A':
      return PcScan(PcKey::Up);
    case 'B':
      return PcScan(PcKey::Down);
    case 'C':
      return PcScan(PcKey::Right);
    case 'D':
      return PcScan(PcKey::Left);
    case 'H':
      return PcScan(PcKey::Home);
    case 'F':
      return PcScan(PcKey::End);
    case 'P':
      return PcScan(PcKey::F1);
    case 'Q':
      return PcScan(PcKey::F2);
    case 'R':
      return PcScan(PcKey::F3);
    case 'S':
      return PcScan(PcKey::F4);
    default:
      return 0;
  }
}

uint8_t ScanCodeOfNumber(int number) {
  switch (number) {
    case 1:
    case 7:
      return PcScan(PcKey::Home);
    case 2:
      return PcScan(PcKey::Insert);
    case 3:
      return PcScan(PcKey::Delete);
    case 4:
    case 8:
      return PcScan(PcKey::End);
    case 5:
      return PcScan(PcKey::PageUp);
    case 6:
      return PcScan(PcKey::PageDown);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return PcScan(static_cast<PcKey>(static_cast<int>(PcKey::F1) + number - 11));  // F1-F5
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return PcScan(static_cast<PcKey>(static_cast<int>(PcKey::F6) + number - 17));  // F6-F10
    case 23:
      return PcScan(PcKey::F11);
    case 24:
      return PcScan(PcKey::F12);
    default:
      return 0;
  }
}

}  // namespace

size_t DecodeKeyBytes(const uint8_t* bytes, size_t length, bool flush,
                      std::basic_string<uint8_t>& codes) {
  size_t at = 0;
  while (at < length) {
    if (bytes[at] != kEsc) {
      codes.push_back(bytes[at++]);
      continue;
    }
    if (at + 1 >= length) {
      if (!flush) break;
      codes.push_back(kEsc);
      ++at;
      continue;
    }
    const uint8_t introducer = bytes[at + 1];
    if (introducer == '_' || introducer == 'P' || introducer == ']' || introducer == '^' ||
        introducer == 'X') {
      // A string (a terminal's answer that came late, such as kitty's to its graphics query)
      // is never a key: dropped whole, up to its ST, or BEL for an operating system command.
      size_t end = at + 2;
      while (end < length && !(introducer == ']' && bytes[end] == '\a') &&
             !(bytes[end] == kEsc && end + 1 < length && bytes[end + 1] == '\\')) {
        ++end;
      }
      if (end >= length) {
        if (!flush) break;
        at = length;
        continue;
      }
      at = end + (bytes[end] == kEsc ? 2 : 1);
      continue;
    }
    if (introducer != '[' && introducer != 'O') {
      // Esc and a key together is the terminal's Alt form of that key: the key alone counts.
      ++at;
      continue;
    }
    size_t end = at + 2;
    while (end < length && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
    if (end >= length) {
      if (!flush) break;
      at = length;  // an unfinished sequence is dropped
      continue;
    }
    uint8_t scan = 0;
    if (bytes[end] == '~') {
      int number = 0;
      // Capped: no key has a number of more than two digits, and a long one must not overflow.
      for (size_t i = at + 2; i < end && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        number = std::min(number * 10 + (bytes[i] - '0'), 1000);
      }
      scan = ScanCodeOfNumber(number);
    } else {
      scan = ScanCodeOfLetter(static_cast<char>(bytes[end]));
    }
    if (scan != 0) {
      codes.push_back(0);
      codes.push_back(scan);
    }
    at = end + 1;
  }
  return at;
}
