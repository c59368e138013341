/*
 * Checks which bytes a key press in an X window turns into, given its keysym and the state of
 * Shift, Control and Alt. Keys without a character must give a 0 followed by a scan code, and the
 * others one byte or nothing. The table kPcKeys is the independent reference: one test sends its
 * keys through WindowKeyCodes, another looks up the rows of kWindowScanKeys in it, so a missing
 * row and a surplus one both fail.
 */
#include "host/present/window-keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Codes = std::basic_string<uint8_t>;

// The PC keyboard's scan codes of the keys without a character, as its BIOS gives them after
// a 0, beside the keysyms that the X protocol gives those keys.
struct PcKey {
  // Only labels a failed check; lookups go by Keysym, since Home and KP_Home share the scan code
  // 0x47.
  const char* Name;
  uint32_t Keysym;
  uint8_t Scan;
};
constexpr PcKey kPcKeys[] = {
    {"F1", 0xFFBE, 0x3B},        {"F2", 0xFFBF, 0x3C},        {"F3", 0xFFC0, 0x3D},
    {"F4", 0xFFC1, 0x3E},        {"F5", 0xFFC2, 0x3F},        {"F6", 0xFFC3, 0x40},
    {"F7", 0xFFC4, 0x41},        {"F8", 0xFFC5, 0x42},        {"F9", 0xFFC6, 0x43},
    {"F10", 0xFFC7, 0x44},       {"F11", 0xFFC8, 0x85},       {"F12", 0xFFC9, 0x86},
    {"Home", 0xFF50, 0x47},      {"Up", 0xFF52, 0x48},        {"Prior", 0xFF55, 0x49},
    {"Left", 0xFF51, 0x4B},      {"Right", 0xFF53, 0x4D},     {"End", 0xFF57, 0x4F},
    {"Down", 0xFF54, 0x50},      {"Next", 0xFF56, 0x51},      {"Insert", 0xFF63, 0x52},
    {"Delete", 0xFFFF, 0x53},    {"KP_Home", 0xFF95, 0x47},   {"KP_Up", 0xFF97, 0x48},
    {"KP_Prior", 0xFF9A, 0x49},  {"KP_Left", 0xFF96, 0x4B},   {"KP_Right", 0xFF98, 0x4D},
    {"KP_End", 0xFF9C, 0x4F},    {"KP_Down", 0xFF99, 0x50},   {"KP_Next", 0xFF9B, 0x51},
    {"KP_Insert", 0xFF9E, 0x52}, {"KP_Delete", 0xFF9F, 0x53},
};

// The codes start out empty, so a key that adds nothing compares equal to {}.
Codes Press(uint32_t keysym, bool shift = false, bool control = false, bool alt = false) {
  Codes codes;
  WindowKeyCodes(keysym, shift, control, alt, codes);
  return codes;
}

TEST(WindowKeys, EveryKeyWithoutACharacterGivesZeroAndItsPcScanCode) {
  for (const PcKey& key : kPcKeys) {
    // The 0 is an element of the string, not its end: F1 must give the two bytes 0x00, 0x3B.
    EXPECT_EQ(Press(key.Keysym), Codes({0, key.Scan})) << key.Name;
    // Holding all three modifiers at once must not change the pair.
    EXPECT_EQ(Press(key.Keysym, true, true, true), Codes({0, key.Scan})) << key.Name;
  }
}

TEST(WindowKeys, TheTableKnowsNoKeyButThePcsOwn) {
  for (const WindowScanKey& row : kWindowScanKeys) {
    const PcKey* known = nullptr;
    for (const PcKey& key : kPcKeys) {
      // The keysyms in kPcKeys are distinct, so at most one row matches.
      if (key.Keysym == row.Keysym) known = &key;
    }
    // Ends the test before the next line would dereference a null pointer.
    ASSERT_NE(known, nullptr) << std::hex << "keysym " << row.Keysym;
    EXPECT_EQ(row.Scan, known->Scan) << known->Name;
  }
}

TEST(WindowKeys, CharactersControlKeysAndTheRest) {
  // An empty codes field means the key gives no byte at all. Control turns a letter of either case
  // into its low five bits, 'c' (0x63) and 'C' (0x43) both into 0x03, but leaves a digit alone,
  // and with Alt held as well the letter stays. A keysym from 0x01000000 up carries a Unicode code
  // point in its low bits: 0x01002591 is U+2591, which is 0xB0 in code page 437.
  struct Case {
    const char* what;
    uint32_t keysym;
    bool shift, control, alt;
    Codes codes;
  } cases[] = {
      {"r", 'r', false, false, false, {'r'}},
      {"Shift-R", 'R', true, false, false, {'R'}},
      {"Alt-r", 'r', false, false, true, {'r'}},
      {"Ctrl-c", 'c', false, true, false, {0x03}},
      {"Ctrl-Shift-C", 'C', true, true, false, {0x03}},
      {"Ctrl-Alt-c", 'c', false, true, true, {'c'}},
      {"Ctrl-1", '1', false, true, false, {'1'}},
      {"Escape", 0xFF1B, false, false, false, {0x1B}},
      {"Return", 0xFF0D, false, false, false, {0x0D}},
      {"KP_Enter", 0xFF8D, false, false, false, {0x0D}},
      {"BackSpace", 0xFF08, false, false, false, {0x08}},
      {"Tab", 0xFF09, false, false, false, {0x09}},
      {"Shift-Tab", 0xFF09, true, false, false, {0, 0x0F}},
      {"ISO_Left_Tab", 0xFE20, true, false, false, {0, 0x0F}},
      {"adiaeresis (Latin-1)", 0xE4, false, false, false, {0x84}},
      {"U+2591 light shade (Unicode keysym)", 0x01002591, false, false, false, {0xB0}},
      {"U+0416 (not in the code page)", 0x01000416, false, false, false, {}},
      {"Greek_alpha", 0x07E1, false, false, false, {0xE0}},
      {"Greek_SIGMA", 0x07D2, true, false, false, {0xE4}},
      {"KP_7 with Num Lock", 0xFFB7, false, false, false, {'7'}},
      {"KP_Decimal", 0xFFAE, false, false, false, {'.'}},
      {"KP_Begin", 0xFF9D, false, false, false, {}},
      {"Shift_L", 0xFFE1, true, false, false, {}},
      {"dead_acute", 0xFE51, false, false, false, {}},
      {"EuroSign", 0x20AC, false, false, false, {}},
  };
  for (const Case& c : cases) {
    // Shift is passed beside a keysym that is already shifted, as in 'R'; it makes the difference
    // for Tab, which becomes the pair 0, 0x0F.
    EXPECT_EQ(Press(c.keysym, c.shift, c.control, c.alt), c.codes) << c.what;
  }
}

}  // namespace
