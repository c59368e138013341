// Small picture files for the drawing and viewer tests, written in every format the viewer reads,
// and a look at the screen the drawing left.
//
//   Rgb                       one pixel, red, green, blue
//   Picture                   width, height and the pixels row by row from the top
//   Gradient(w, h)            a picture whose pixels differ from their neighbours
//   WriteTarga24, WriteTarga16, WriteRaw, WritePic, WritePxl
//                             the picture as a file of that format; gives the path
//   ReadTarga(path)           the pixels of an uncompressed, top-first true-colour (24 or 16
//                             bits) or grey Targa file, read straight from its bytes
//   ReadPpm(path)             the pixels of a binary PPM file
//   Snapshot(), ScreenAt(x, y)
//                             the picture that the board's video output shows now, decoded from
//                             its memory and registers (not through the driver), in the channel
//                             scale of the mode: 0 to 255 in mode 4, 0 to 31 in mode 3
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/display-modes.h"
#include "machine/video-output.h"
#include "tests/support/file-bytes.h"

namespace pictures {

struct Rgb {
  uint8_t Red = 0, Green = 0, Blue = 0;
  bool operator==(const Rgb&) const = default;
};

struct Picture {
  uint16_t Width = 0, Height = 0;
  std::vector<Rgb> Pixels;  // row 0 (the top) first
  Rgb At(int x, int y) const { return Pixels[size_t(y) * Width + x]; }
};

inline Picture Gradient(uint16_t width, uint16_t height) {
  Picture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.Pixels.push_back({uint8_t(x * 7 + y), uint8_t(y * 3 + 11), uint8_t(x ^ y)});
    }
  }
  return picture;
}

inline Picture Filled(uint16_t width, uint16_t height, Rgb colour) {
  return Picture{width, height, std::vector<Rgb>(size_t(width) * height, colour)};
}

// A folder of its own for each test program, removed when the program ends.
struct FolderOfPictures {
  std::filesystem::path Path =
      std::filesystem::temp_directory_path() / ("pictor-pictures-" + std::to_string(getpid()));
  FolderOfPictures() { std::filesystem::create_directories(Path); }
  ~FolderOfPictures() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
};

inline const std::filesystem::path& PictureFolder() {
  static const FolderOfPictures folder;
  return folder.Path;
}

inline std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  const auto path = PictureFolder() / name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path.string();
}

inline void PutWord(std::vector<uint8_t>& bytes, uint16_t word) {
  bytes.push_back(uint8_t(word));
  bytes.push_back(uint8_t(word >> 8));
}

inline std::vector<uint8_t> TargaHeader(uint8_t type, uint16_t width, uint16_t height,
                                        uint8_t depth, bool topFirst) {
  const std::string header =
      file_bytes::TgaHeaderBytes({.ImageType = type,
                                  .Width = width,
                                  .Height = height,
                                  .PixelDepth = depth,
                                  .Descriptor = uint8_t(topFirst ? 0x20 : 0)});
  return std::vector<uint8_t>(header.begin(), header.end());
}

// Uncompressed true colour, 24 bits; the first stored byte of a pixel is the viewer's red.
inline std::string WriteTarga24(const std::string& name, const Picture& picture,
                                bool topFirst = true) {
  std::vector<uint8_t> bytes = TargaHeader(2, picture.Width, picture.Height, 24, topFirst);
  for (int row = 0; row < picture.Height; ++row) {
    const int y = topFirst ? row : picture.Height - 1 - row;
    for (int x = 0; x < picture.Width; ++x) {
      const Rgb p = picture.At(x, y);
      bytes.insert(bytes.end(), {p.Red, p.Green, p.Blue});
    }
  }
  return WriteBytes(name, bytes);
}

// Uncompressed true colour, 16 bits: channel values 0 to 31 (x rrrrr ggggg bbbbb).
inline std::string WriteTarga16(const std::string& name, const Picture& picture) {
  std::vector<uint8_t> bytes = TargaHeader(2, picture.Width, picture.Height, 16, true);
  for (const Rgb& p : picture.Pixels) {
    PutWord(bytes, uint16_t((p.Red & 31) << 10 | (p.Green & 31) << 5 | (p.Blue & 31)));
  }
  return WriteBytes(name, bytes);
}

// QRT raw: width, height, then line records in line order (line number, red, green, blue planes).
inline std::string WriteRaw(const std::string& name, const Picture& picture) {
  std::vector<uint8_t> bytes;
  PutWord(bytes, picture.Width);
  PutWord(bytes, picture.Height);
  for (int y = 0; y < picture.Height; ++y) {
    PutWord(bytes, uint16_t(y));
    for (int x = 0; x < picture.Width; ++x) bytes.push_back(picture.At(x, y).Red);
    for (int x = 0; x < picture.Width; ++x) bytes.push_back(picture.At(x, y).Green);
    for (int x = 0; x < picture.Width; ++x) bytes.push_back(picture.At(x, y).Blue);
  }
  return WriteBytes(name, bytes);
}

// MTV pic: "W H\n", then the rows from the top, three bytes a pixel.
inline std::string WritePic(const std::string& name, const Picture& picture) {
  const std::string header =
      std::to_string(picture.Width) + " " + std::to_string(picture.Height) + "\n";
  std::vector<uint8_t> bytes(header.begin(), header.end());
  for (const Rgb& p : picture.Pixels) bytes.insert(bytes.end(), {p.Red, p.Green, p.Blue});
  return WriteBytes(name, bytes);
}

// Pixel pxl: no header, always 512 × 480.
inline std::string WritePxl(const std::string& name, const Picture& picture) {
  std::vector<uint8_t> bytes;
  for (const Rgb& p : picture.Pixels) bytes.insert(bytes.end(), {p.Red, p.Green, p.Blue});
  return WriteBytes(name, bytes);
}

inline std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline Picture ReadTarga(const std::string& path) {
  const std::vector<uint8_t> bytes = FileBytes(path);
  Picture picture{uint16_t(bytes[12] | bytes[13] << 8), uint16_t(bytes[14] | bytes[15] << 8), {}};
  const uint8_t type = bytes[2], depth = bytes[16];
  size_t at = 18 + bytes[0];
  while (picture.Pixels.size() < size_t(picture.Width) * picture.Height) {
    if (type == 3) {
      const uint8_t v = bytes.at(at++);
      picture.Pixels.push_back({v, v, v});
    } else if (depth == 16) {
      const uint16_t v = uint16_t(bytes.at(at) | bytes.at(at + 1) << 8);
      at += 2;
      picture.Pixels.push_back({uint8_t(v >> 10 & 31), uint8_t(v >> 5 & 31), uint8_t(v & 31)});
    } else {
      picture.Pixels.push_back({bytes.at(at), bytes.at(at + 1), bytes.at(at + 2)});
      at += 3;
    }
  }
  return picture;
}

inline Picture ReadPpm(const std::string& path) {
  const file_bytes::PpmPicture ppm = file_bytes::ReadPpm(path);
  Picture picture{uint16_t(ppm.Width), uint16_t(ppm.Height), {}};
  for (size_t i = 0; i + 2 < ppm.Bytes.size(); i += 3) {
    picture.Pixels.push_back(
        {uint8_t(ppm.Bytes[i]), uint8_t(ppm.Bytes[i + 1]), uint8_t(ppm.Bytes[i + 2])});
  }
  return picture;
}

struct Screen {
  VideoFrame Frame;
  bool Board = false;    // the board drives the screen
  bool FiveBit = false;  // mode 3: the video widens 5-bit channels by bit replication
  Rgb At(int x, int y) const {
    if (!Board || x < 0 || y < 0 || x >= Frame.Width || y >= Frame.Height) return {};
    const uint8_t* p = Frame.Rgb.data() + 3 * (size_t(y) * Frame.Width + x);
    if (FiveBit) return {uint8_t(p[0] >> 3), uint8_t(p[1] >> 3), uint8_t(p[2] >> 3)};
    return {p[0], p[1], p[2]};
  }
};

inline Screen Snapshot() {
  Screen screen;
  screen.Board = DecodeVideo(screen.Frame) == VideoSource::Board;
  screen.FiveBit = CurrentMode == 3;
  return screen;
}

inline Rgb ScreenAt(int x, int y) {
  return Snapshot().At(x, y);
}

}  // namespace pictures
