// What the console writes, as a pure function of the text, whether the stream is a terminal
// and the locale's character set.
//
//   ConsoleCharset    the character sets told apart: UTF-8, ISO 8859-1, and any other, taken as
//                     ASCII
//   ConsoleTextForm   the programs' own code page 437 texts in that set; a character the set
//                     lacks becomes its plain ASCII look-alike (box lines as +, -, |)
//   ConsoleNameForm   the user's bytes (file names, paths): unchanged, except that on a
//                     terminal every control character becomes ?, so a name cannot drive it
#pragma once

#include <string>
#include <string_view>

enum class ConsoleCharset { Utf8, Latin1, Ascii };

// The set that a locale's codeset name (nl_langinfo(CODESET)) stands for.
ConsoleCharset ConsoleCharsetNamed(std::string_view codeset);

std::string ConsoleTextForm(std::string_view cp437, ConsoleCharset charset);

// The control characters are 00h-1Fh and 7Fh, and the C1 codes 80h-9Fh: as single bytes outside
// UTF-8, as their two-byte forms (C2h 80h-9Fh) in it. Each becomes one ?.
std::string ConsoleNameForm(std::string_view bytes, bool terminal, ConsoleCharset charset);
