// The window's keys as the PC keyboard's codes. A key press in an X window arrives as a keysym
// (the number the X protocol gives each key's symbol, with Shift, Caps Lock and Num Lock already
// applied) and the modifiers held; these are the codes the PC's keyboard gives for it. Pure
// code: the keysyms are the protocol's numbers, no window system is needed.
//
//   kWindowScanKeys   the keys without a character, one row each: keysym and PC scan code
//                     (cursor, editing and function keys, and the keypad's without Num Lock)
//   KeysymCodePoint   the Unicode character that a keysym types; 0 for keys without one
//   WindowKeyCodes    the codes of one key press: characters as typed (code page 437; those
//                     the code page lacks are dropped), Esc 1Bh, Enter 0Dh, Backspace 08h,
//                     Tab 09h, Shift-Tab 0 and 0Fh, Ctrl with a letter its control code, the
//                     keys of kWindowScanKeys 0 followed by their scan code; nothing for the
//                     others (modifiers, dead keys)
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct WindowScanKey {
  uint32_t Keysym = 0;
  uint8_t Scan = 0;
};

extern const std::span<const WindowScanKey> kWindowScanKeys;

uint32_t KeysymCodePoint(uint32_t keysym);
void WindowKeyCodes(uint32_t keysym, bool shift, bool control, bool alt,
                    std::basic_string<uint8_t>& codes);
