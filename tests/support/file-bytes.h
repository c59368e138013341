// The bytes of files as the C++ tests write and read them, one way for every test: little-endian
// words, a Targa header of any fields, and binary PPM (P6) pictures, the references that other
// programs made.
//
//   Le16({values})            the values as little-endian 16-bit words
//   TgaFields                 every field of a Targa header; the defaults are a 1 × 1, 24-bit,
//                             uncompressed picture stored from the top
//   TgaHeaderBytes(fields)    the header's 18 bytes
//   ReadPpm(path)             a P6 file's size, maximum value and pixels (red, green, blue, rows
//                             from the top); a test fails where the file is no whole P6 picture
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

namespace file_bytes {

inline std::string Le16(std::initializer_list<uint16_t> values) {
  std::string bytes;
  for (const uint16_t v : values) {
    bytes += char(v & 0xFF);
    bytes += char(v >> 8);
  }
  return bytes;
}

struct TgaFields {
  uint8_t IdLength = 0, MapType = 0, ImageType = 2;
  uint16_t MapFirst = 0, MapLength = 0;
  uint8_t MapEntrySize = 0;
  uint16_t OriginX = 0, OriginY = 0, Width = 1, Height = 1;
  uint8_t PixelDepth = 24, Descriptor = 0x20;
};

inline std::string TgaHeaderBytes(const TgaFields& f) {
  return std::string{char(f.IdLength), char(f.MapType), char(f.ImageType)} +
         Le16({f.MapFirst, f.MapLength}) + char(f.MapEntrySize) +
         Le16({f.OriginX, f.OriginY, f.Width, f.Height}) + char(f.PixelDepth) + char(f.Descriptor);
}

struct PpmPicture {
  int Width = 0, Height = 0, MaxValue = 0;
  std::string Bytes;  // red, green, blue per pixel, rows top first
};

inline PpmPicture ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  PpmPicture picture;
  std::string magic;
  in >> magic >> picture.Width >> picture.Height >> picture.MaxValue;
  in.get();  // the one white-space byte before the pixels
  picture.Bytes.assign(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(magic, "P6") << path;
  EXPECT_EQ(picture.Bytes.size(), size_t(3) * picture.Width * picture.Height) << path;
  return picture;
}

}  // namespace file_bytes
