/*
 * Checks the translation of X keysyms and modifier states into the bytes a PC program reads from
 * its keyboard. The expected scan codes come from the shared table kPcScanCodes, and kXKeys links
 * each keysym to a key there by name. Three tests tie the tables together: the keysyms of kXKeys
 * give the right codes, the PC keys all have a keysym, and kWindowScanKeys holds no row outside
 * kXKeys. The last test covers characters, control keys and keys that give nothing.
 */
#include "host/present/window/window-keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/pc-scan-codes.h"

namespace {

using Codes = std::basic_string<uint8_t>;

// The keysyms that the X protocol gives the keys without a character (X11/keysymdef.h), each
// beside the PC key it is: the keypad's without Num Lock are the PC's cursor and editing keys.
struct XKey {
  // The X name, used only in failure messages; it can differ from the PC's, as Prior does from
  // PageUp.
  const char* Keysym;
  // Compared with the Keysym of the rows in kWindowScanKeys, so it must be unique in this table.
  // PcKey may repeat: Prior and KP_Prior both lead to PageUp.
  uint32_t Number;
  const char* PcKey;  // its name in kPcScanCodes
};
constexpr XKey kXKeys[] = {
    {"F1", 0xFFBE, "F1"},
    {"F2", 0xFFBF, "F2"},
    {"F3", 0xFFC0, "F3"},
    {"F4", 0xFFC1, "F4"},
    {"F5", 0xFFC2, "F5"},
    {"F6", 0xFFC3, "F6"},
    {"F7", 0xFFC4, "F7"},
    {"F8", 0xFFC5, "F8"},
    {"F9", 0xFFC6, "F9"},
    {"F10", 0xFFC7, "F10"},
    {"F11", 0xFFC8, "F11"},
    {"F12", 0xFFC9, "F12"},
    {"Home", 0xFF50, "Home"},
    {"Up", 0xFF52, "Up"},
    {"Prior", 0xFF55, "PageUp"},
    {"Left", 0xFF51, "Left"},
    {"Right", 0xFF53, "Right"},
    {"End", 0xFF57, "End"},
    {"Down", 0xFF54, "Down"},
    {"Next", 0xFF56, "PageDown"},
    {"Insert", 0xFF63, "Insert"},
    {"Delete", 0xFFFF, "Delete"},
    {"KP_Home", 0xFF95, "Home"},
    {"KP_Up", 0xFF97, "Up"},
    {"KP_Prior", 0xFF9A, "PageUp"},
    {"KP_Left", 0xFF96, "Left"},
    {"KP_Right", 0xFF98, "Right"},
    {"KP_End", 0xFF9C, "End"},
    {"KP_Down", 0xFF99, "Down"},
    {"KP_Next", 0xFF9B, "PageDown"},
    {"KP_Insert", 0xFF9E, "Insert"},
    {"KP_Delete", 0xFF9F, "Delete"},
};

// Leaving out the modifiers means a plain press. Each call fills a fresh string, so no bytes carry
// over from an earlier key.
Codes Press(uint32_t keysym, bool shift = false, bool control = false, bool alt = false) {
  Codes codes;
  WindowKeyCodes(keysym, shift, control, alt, codes);
  return codes;
}

TEST(WindowKeys, EveryKeyWithoutACharacterGivesZeroAndItsPcScanCode) {
  for (const XKey& key : kXKeys) {
    // Looked up by name, so the scan code is written down in one place and a keypad key is held to
    // the same code as its twin.
    const uint8_t scan = PcScanCodeOf(key.PcKey);
    EXPECT_EQ(Press(key.Number), Codes({0, scan})) << key.Keysym;
    EXPECT_EQ(Press(key.Number, true, true, true), Codes({0, scan})) << key.Keysym;
  }
}

// The opposite direction to the test above: a key added to kPcScanCodes without a row in kXKeys
// fails here, where the loop over kXKeys would not notice it.
TEST(WindowKeys, EveryPcKeyWithoutACharacterHasItsKeysym) {
  for (const PcScanCode& pc : kPcScanCodes) {
    bool found = false;
    // The string_view makes this a comparison of characters; two plain char pointers would compare
    // addresses.
    for (const XKey& key : kXKeys) found = found || std::string_view(key.PcKey) == pc.Name;
    EXPECT_TRUE(found) << pc.Name;
  }
}

TEST(WindowKeys, TheTableKnowsNoKeyButThePcsOwn) {
  for (const WindowScanKey& row : kWindowScanKeys) {
    const XKey* known = nullptr;
    for (const XKey& key : kXKeys) {
      if (key.Number == row.Keysym) known = &key;
    }
    // An unknown keysym must stop the test here, since known is dereferenced next. The number is
    // printed in hexadecimal, as the table writes it.
    ASSERT_NE(known, nullptr) << std::hex << "keysym " << row.Keysym;
    EXPECT_EQ(row.Scan, PcScanCodeOf(known->PcKey)) << known->Keysym;
  }
}

TEST(WindowKeys, CharactersControlKeysAndTheRest) {
  // The expected bytes are in code page 437, not Latin-1 or Unicode: adiaeresis is 0xE4 as a
  // keysym but 0x84 as a byte, while 0xE4 as a byte is the sigma. Characters the page lacks, such
  // as U+0416 and the euro sign, give an empty string rather than a substitute.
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
    // A mismatch is reported under the case's label and the loop goes on, so one run shows all the
    // failing keys.
    EXPECT_EQ(Press(c.keysym, c.shift, c.control, c.alt), c.codes) << c.what;
  }
}

}  // namespace
