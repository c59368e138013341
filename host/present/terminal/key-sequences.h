// A terminal's key bytes as the PC keyboard's character codes: ordinary bytes as they are, a
// lone Esc as 1Bh, and the escape sequences of cursor, editing and function keys as 0 followed
// by the key's PC scan code. Unknown sequences are dropped whole, never left as a stray Esc, and
// so are strings (ESC _, ESC P, ESC ], ESC ^, ESC X up to ST, or BEL after ESC ]): a terminal's
// answer that comes after its wait has ended is no key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Decodes bytes[0, length) into codes. A sequence that has not ended yet stays undecoded unless
// flush is set (no more bytes will follow soon); gives the number of bytes consumed.
size_t DecodeKeyBytes(const uint8_t* bytes, size_t length, bool flush,
                      std::basic_string<uint8_t>& codes);
