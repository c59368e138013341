// Text from the user's bytes for a window system: a file name as the window's title.
//
//   TitleText       the bytes as valid UTF-8 that shows as one line: each well-formed character
//                   kept, each ill-formed part as U+FFFD, control characters (U+0000 to U+001F,
//                   U+007F to U+009F) left out
//
// Well-formed is what Unicode calls it (NextCodePoint, console/utf8.h, which the window's
// title also uses): no overlong forms, no surrogates, nothing above U+10FFFF. Control characters
// would put escape sequences, line breaks or tabs into a title bar or a task list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/present/console/utf8.h"

std::string TitleText(std::string_view bytes);
