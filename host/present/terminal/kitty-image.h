// An RGB image as the commands of the kitty graphics protocol, compressed. Pure: it builds the
// bytes and writes nothing.
//
//   KittyImageId       the id of a program's kitty images, from a number of its own (a viewer
//                      its process id, so that two on one terminal keep apart; a previewer a
//                      fixed one, so that the next removes the last): never 0
//   AppendKittyImage   the image with that id (i=N) and placement 1 (p=1), shown at the cursor
//                      over columns × rows cells, the cursor left where it stands (a=T, C=1), no
//                      answer asked (q=2). Its rows are compressed by zlib (f=24, o=z) and the
//                      base64 of that goes in commands of at most 4096 characters of data, each
//                      but the last with m=1; the first carries the keys.
//   AppendKittyDelete  removes that image, its placements and its data, and no other (a=d,
//                      d=I, i=N); an image that is not there is no error
//
//   ESC _ G a=T,i=N,p=1,f=24,o=z,s=W,v=H,c=C,r=R,C=1,q=2,m=1 ; <4096 characters> ESC \ (ST)
//   ESC _ G m=1 ; <4096 characters> ST   ...   ESC _ G m=0 ; <the rest> ST
//   ESC _ G a=d,d=I,i=N,q=2 ST
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr size_t kKittyChunk = 4096;  // base64 characters of data in a command

// Ids from 50000000h up are the program's own: another program's small ones never meet them.
constexpr uint32_t KittyImageId(uint32_t number) {
  return 0x50000000u + number % 0x2FFFFFFFu;
}
// rgb: height rows of width pixels, 3 bytes each, a row every stride bytes.
void AppendKittyImage(const uint8_t* rgb, size_t stride, int width, int height, int columns,
                      int rows, uint32_t id, std::string& out);
void AppendKittyDelete(uint32_t id, std::string& out);
