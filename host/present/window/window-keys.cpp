#include "host/present/window/window-keys.h"

#include "host/present/console/cp437.h"

namespace {
// Keysyms of the keys with a code of their own (the X protocol's numbers).
constexpr uint32_t kBackSpace = 0xFF08, kTab = 0xFF09, kReturn = 0xFF0D, kEscape = 0xFF1B;
constexpr uint32_t kLeftTab = 0xFE20;  // what Shift-Tab gives on most keyboard maps
constexpr uint32_t kKeypadEnter = 0xFF8D;

constexpr WindowScanKey kScanKeys[] = {
    {0xFFBE, 0x3B},  // F1
    {0xFFBF, 0x3C},  // F2
    {0xFFC0, 0x3D},  // F3
    {0xFFC1, 0x3E},  // F4
    {0xFFC2, 0x3F},  // F5
    {0xFFC3, 0x40},  // F6
    {0xFFC4, 0x41},  // F7
    {0xFFC5, 0x42},  // F8
    {0xFFC6, 0x43},  // F9
    {0xFFC7, 0x44},  // F10
    {0xFFC8, 0x85},  // F11
    {0xFFC9, 0x86},  // F12
    {0xFF50, 0x47},  // Home
    {0xFF52, 0x48},  // Up
    {0xFF55, 0x49},  // Page Up (Prior)
    {0xFF51, 0x4B},  // Left
    {0xFF53, 0x4D},  // Right
    {0xFF57, 0x4F},  // End
    {0xFF54, 0x50},  // Down
    {0xFF56, 0x51},  // Page Down (Next)
    {0xFF63, 0x52},  // Insert
    {0xFFFF, 0x53},  // Delete
    // The keypad without Num Lock; with it, its keys type digits and a point.
    {0xFF95, 0x47},  // KP_Home
    {0xFF97, 0x48},  // KP_Up
    {0xFF9A, 0x49},  // KP_Prior
    {0xFF96, 0x4B},  // KP_Left
    {0xFF98, 0x4D},  // KP_Right
    {0xFF9C, 0x4F},  // KP_End
    {0xFF99, 0x50},  // KP_Down
    {0xFF9B, 0x51},  // KP_Next
    {0xFF9E, 0x52},  // KP_Insert
    {0xFF9F, 0x53},  // KP_Delete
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
        codes.push_back(0x0F);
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
