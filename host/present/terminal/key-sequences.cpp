#include "host/present/terminal/key-sequences.h"

namespace {
constexpr uint8_t kEsc = 0x1B;

// PC scan codes of the keys that send an escape sequence, by the sequence's final byte
// (cursor keys, ESC [ A) or its number (editing and function keys, ESC [ 5 ~).
uint8_t ScanCodeOfLetter(char final) {
  switch (final) {
    case 'A':
      return 0x48;  // up
    case 'B':
      return 0x50;  // down
    case 'C':
      return 0x4D;  // right
    case 'D':
      return 0x4B;  // left
    case 'H':
      return 0x47;  // home
    case 'F':
      return 0x4F;  // end
    case 'P':
      return 0x3B;  // F1
    case 'Q':
      return 0x3C;  // F2
    case 'R':
      return 0x3D;  // F3
    case 'S':
      return 0x3E;  // F4
    default:
      return 0;
  }
}

uint8_t ScanCodeOfNumber(int number) {
  switch (number) {
    case 1:
    case 7:
      return 0x47;  // home
    case 2:
      return 0x52;  // insert
    case 3:
      return 0x53;  // delete
    case 4:
    case 8:
      return 0x4F;  // end
    case 5:
      return 0x49;  // page up
    case 6:
      return 0x51;  // page down
    case 11:
      return 0x3B;  // F1 to F5
    case 12:
      return 0x3C;
    case 13:
      return 0x3D;
    case 14:
      return 0x3E;
    case 15:
      return 0x3F;
    case 17:
      return 0x40;  // F6 to F10
    case 18:
      return 0x41;
    case 19:
      return 0x42;
    case 20:
      return 0x43;
    case 21:
      return 0x44;
    case 23:
      return 0x85;  // F11, F12
    case 24:
      return 0x86;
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
      for (size_t i = at + 2; i < end && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        number = number * 10 + (bytes[i] - '0');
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
