// An RGB image as the commands of the kitty graphics protocol, compressed. Pure: it builds the
// bytes and writes nothing.
//
//   AppendKittyImage   the image shown at the cursor over columns × rows cells, the cursor left
//                      where it stands (a=T, C=1), no answer asked (q=2). Its rows are
//                      compressed by zlib (f=24, o=z) and the base64 of that goes in commands
//                      of at most 4096 characters of data, each but the last with m=1; the
//                      first carries the keys.
//
//   ESC _ G a=T,f=24,o=z,s=W,v=H,c=C,r=R,C=1,q=2,m=1 ; <4096 characters> ESC \ (ST)
//   ESC _ G m=1 ; <4096 characters> ST   ...   ESC _ G m=0 ; <the rest> ST
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr size_t kKittyChunk = 4096;  // base64 characters of data in a command

// rgb: height rows of width pixels, 3 bytes each, a row every stride bytes.
void AppendKittyImage(const uint8_t* rgb, size_t stride, int width, int height, int columns,
                      int rows, std::string& out);
