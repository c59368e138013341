// An RGB image as an iTerm2 inline image, its file a PNG of png/ (libpng loaded at the first
// such image: a program that shows none starts without it). Pure: it builds the bytes and
// writes nothing.
//
//   AppendIterm2Image   the image shown at the cursor over columns × rows cells:
//                       ESC ] 1337 ; File=inline=1;size=N;width=C;height=R;
//                       preserveAspectRatio=0 : <the PNG in base64> BEL. false, with nothing
//                       appended, where libpng cannot be loaded or fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// rgb: height rows of width pixels, 3 bytes each, a row every stride bytes.
bool AppendIterm2Image(const uint8_t* rgb, size_t stride, int width, int height, int columns,
                       int rows, std::string& out);
