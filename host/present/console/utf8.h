// The hosts' one UTF-8 decoder, as strict as its caller needs.
//
//   NextCodePoint(bytes, at, codePoint, form)   decodes the character at bytes[at] and steps
//                                               past it; false for an ill-formed part
//
//   Utf8Form::WellFormed  what Unicode calls well-formed: no overlong forms, no surrogates,
//                         nothing above U+10FFFF; an ill-formed part (a maximal subpart, as
//                         Unicode counts them) steps past as one. For text that reaches a
//                         window system: a title.
//   Utf8Form::ByPattern   any lead byte's pattern (110xxxxx, 1110xxxx, 11110xxx) with that many
//                         continuation bytes, overlong forms and surrogates taken as they
//                         decode; a byte that starts no such character steps past alone. For
//                         text matched against a table: a font's, code page 437's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class Utf8Form { WellFormed, ByPattern };

bool NextCodePoint(std::string_view bytes, size_t& at, uint32_t& codePoint,
                   Utf8Form form = Utf8Form::WellFormed);
