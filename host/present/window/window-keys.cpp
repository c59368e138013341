#include "host/present/window/window-keys.h"

#include "host/present/console/cp437.h"
#include "host/present/console/pc-keys.h"

namespace {
// Keysyms of the keys with a code of their own (the X protocol's numbers).
constexpr uint32_t kBackSpace = 0xFF08, kTab = 0xFF09, kReturn = 0xFF0D, kEscape = 0xFF1B;
constexpr uint32_t kLeftTab = 0xFE20;  // what Shift-Tab gives on most keyboard maps
constexpr uint32_t kKeypadEnter = 0xFF8D;

constexpr WindowScanKey kScanKeys[] = {
    {0xFFBE, PcScan(PcKey::F1)},        // F1
    {0xFFBF, PcScan(PcKey::F2)},        // F2
    {0xFFC0, PcScan(PcKey::F3)},        // F3
    {0xFFC1, PcScan(PcKey::F4)},        // F4
    {0xFFC2, PcScan(PcKey::F5)},        // F5
    {0xFFC3, PcScan(PcKey::F6)},        // F6
    {0xFFC4, PcScan(PcKey::F7)},        // F7
    {0xFFC5, PcScan(PcKey::F8)},        // F8
    {0xFFC6, PcScan(PcKey::F9)},        // F9
    {0xFFC7, PcScan(PcKey::F10)},       // F10
    {0xFFC8, PcScan(PcKey::F11)},       // F11
    {0xFFC9, PcScan(PcKey::F12)},       // F12
    {0xFF50, PcScan(PcKey::Home)},      // Home
    {0xFF52, PcScan(PcKey::Up)},        // Up
    {0xFF55, PcScan(PcKey::PageUp)},    // Page Up (Prior)
    {0xFF51, PcScan(PcKey::Left)},      // Left
    {0xFF53, PcScan(PcKey::Right)},     // Right
    {0xFF57, PcScan(PcKey::End)},       // End
    {0xFF54, PcScan(PcKey::Down)},      // Down
    {0xFF56, PcScan(PcKey::PageDown)},  // Page Down (Next)
    {0xFF63, PcScan(PcKey::Insert)},    // Insert
    {0xFFFF, PcScan(PcKey::Delete)},    // Delete
    // The keypad without Num Lock; with it, its keys type digits and a point.
    {0xFF95, PcScan(PcKey::Home)},      // KP_Home
    {0xFF97, PcScan(PcKey::Up)},        // KP_Up
    {0xFF9A, PcScan(PcKey::PageUp)},    // KP_Prior
    {0xFF96, PcScan(PcKey::Left)},      // KP_Left
    {0xFF98, PcScan(PcKey::Right)},     // KP_Right
    {0xFF9C, PcScan(PcKey::End)},       // KP_End
    {0xFF99, PcScan(PcKey::Down)},      // KP_Down
    {0xFF9B, PcScan(PcKey::PageDown)},  // KP_Next
    {0xFF9E, PcScan(PcKey::Insert)},    // KP_Insert
    {0xFF9F, PcScan(PcKey::Delete)},    // KP_Delete
};

// The keypad's character keys (with Num Lock): keysym and character.
struct KeypadCharacter {
  uint32_t Keysym;
  char Character;
};
constexpr KeypadCharacter kKeypadCharacters[] = {
    {0xFF80, ' '}, {0xFFAA, '*'}, {0xFFAB, '+'}, {0xFFAC, ','},
    {0xFFAD, '-'}, {0xFFAE, '.'}, {0xFFAF, '/'}, {0xFFBD, '='},
};

// The older keysyms of the Greek letters that code page 437 has; newer keyboard maps give
// their characters as Unicode keysyms.
struct LegacyCharacter {
  uint32_t Keysym;
  uint32_t CodePoint;
};
constexpr LegacyCharacter kGreekLetters[] = {
    {0x07C3, 0x0393}, {0x07C8, 0x0398}, {0x07D2, 0x03A3}, {0x07D6, 0x03A6},
    {0x07D9, 0x03A9}, {0x07E1, 0x03B1}, {0x07E4, 0x03B4}, {0x07E5, 0x03B5},
    {0x07F0, 0x03C0}, {0x07F2, 0x03C3}, {0x07F4, 0x03C4}, {0x07F6, 0x03C6},
};

uint8_t ScanCodeOf(uint32_t keysym) {
  for (const WindowScanKey& key : kScanKeys) {
    if (key.Keysym == keysym) return key.Scan;
  }
  return 0;
}
}  // namespace

const std::span<const WindowScanKey> kWindowScanKeys(kScanKeys);

uint32_t KeysymCodePoint(uint32_t keysym) {
  // Latin-1's printable characters are their own keysyms; any other character has the keysym
  // 01000000h plus its code point.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return keysym;
  if (keysym >= 0x01000100 && keysym <= 0x0110FFFF) return keysym - 0x01000000;
  if (keysym >= 0xFFB0 && keysym <= 0xFFB9) return '0' + (keysym - 0xFFB0);  // the keypad's
  for (const KeypadCharacter& key : kKeypadCharacters) {
    if (key.Keysym == keysym) return static_cast<uint8_t>(key.Character);
  }
  for (const LegacyCharacter& letter : kGreekLetters) {
    if (letter.Keysym == keysym) return letter.CodePoint;
  }
  return 0;
}

void WindowKeyCodes(uint32_t keysym, bool shift, bool control, bool alt,
                    std::basic_string<uint8_t>& codes) {
  switch (keysym) {
    case kEscape:
      codes.push_back(0x1B);
      return;
    case kReturn:
    case kKeypadEnter:
      codes.push_back(0x0D);
      return;
    case kBackSpace:
      codes.push_back(0x08);
      return;
    case kTab:
    case kLeftTab:
      if (shift || keysym == kLeftTab) {
        codes.push_back(0);
        codes.push_back(PcScan(PcKey::ShiftTab));
      } else {
        codes.push_back(0x09);
      }
      return;
    default:
      break;
  }
  if (const uint8_t scan = ScanCodeOf(keysym); scan != 0) {
    codes.push_back(0);
    codes.push_back(scan);
    return;
  }
  const uint32_t codePoint = KeysymCodePoint(keysym);
  const uint32_t lower = codePoint | 0x20;
  if (control && !alt && lower >= 'a' && lower <= 'z') {
    codes.push_back(static_cast<uint8_t>(lower - 'a' + 1));
    return;
  }
  if (codePoint < 0x20 || codePoint == 0x7F) return;
  if (const uint8_t byte = Cp437OfCodePoint(codePoint); byte != 0) codes.push_back(byte);
}
