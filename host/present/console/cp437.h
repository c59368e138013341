// Code page 437 to UTF-8, for the programs' own texts on a modern terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Appends the text with every byte from 80h up replaced by its character's UTF-8 form.
void AppendCp437AsUtf8(std::string& out, std::string_view cp437);
// The Unicode code point of a code page 437 byte.
uint32_t Cp437CodePoint(uint8_t byte);
// The code page 437 byte of a Unicode character; 0 when the code page has none.
uint8_t Cp437OfCodePoint(uint32_t codePoint);
