// What the reader and header tool tests share: the test data folder, files in memory and scratch
// files on disk, a run of a whole reader contract through the test double, and the files' bytes
// of file-bytes.h (Targa headers, PPM reference pictures).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "common/program-identity.h"
#include "common/view-state.h"
#include "display/display-modes.h"
#include "host/double/test-double.h"
#include "readers/image-reader.h"
#include "readers/pic-reader.h"
#include "readers/pxl-reader.h"
#include "readers/raw-reader.h"
#include "readers/targa-reader.h"
#include "tests/support/file-bytes.h"
#include "tests/support/viewer-start.h"

namespace readers_test {

inline std::string DataPath(const std::string& name) {
  return std::string(PICTOR_SOURCE_DIR) + "/tests/data/" + name;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Files made by a test, in the test double's memory: Write binds the name to the bytes, with no
// file on disk, and gives the name back; the bindings go with the object.
class MemoryFiles {
 public:
  MemoryFiles() = default;
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;
  ~MemoryFiles() { UnbindMemoryFiles(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    BindMemoryFile(name, bytes);
    return name;
  }
};

// A scratch folder for files on disk, for the runs of the binaries; removed with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("pictor-readers-" + std::to_string(getpid()) + "-" + std::to_string(++count_));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  static inline int count_ = 0;
  std::filesystem::path path_;
};

using file_bytes::Le16;
using file_bytes::PpmPicture;
using file_bytes::ReadPpm;
using file_bytes::TgaFields;
using file_bytes::TgaHeaderBytes;

struct Pixel {
  uint16_t X, Y;
  uint8_t Red, Green, Blue;
  bool operator==(const Pixel&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Pixel& p) {
  return out << "(" << p.X << ", " << p.Y << ": " << int(p.Red) << " " << int(p.Green) << " "
             << int(p.Blue) << ")";
}

// One row of pixels with the same y, from column 0, with the colours given.
inline std::vector<Pixel> Row(uint16_t y, std::initializer_list<std::array<uint8_t, 3>> colours) {
  std::vector<Pixel> row;
  uint16_t x = 0;
  for (const auto& c : colours) row.push_back({x++, y, c[0], c[1], c[2]});
  return row;
}

// A row of grey pixels.
inline std::vector<Pixel> GreyRow(uint16_t y, std::initializer_list<uint8_t> values) {
  std::vector<Pixel> row;
  uint16_t x = 0;
  for (const uint8_t v : values) row.push_back({x++, y, v, v, v});
  return row;
}

inline std::vector<Pixel> Rows(std::initializer_list<std::vector<Pixel>> rows) {
  std::vector<Pixel> all;
  for (const auto& row : rows) all.insert(all.end(), row.begin(), row.end());
  return all;
}

// What a run of one reader's whole contract gave.
struct Decoded {
  int ExitCode = 0;
  std::vector<Pixel> Pixels;  // as delivered, in order, up to the program's end
  uint16_t Width = 0, Height = 0;
  TgaHeader Header;   // Targa only
  std::string Error;  // the double's standard error
};

// Shown size 0 means the whole picture.
struct Shown {
  uint16_t Width = 0, Height = 0;
};

inline void PlaceShownPart(uint16_t width, uint16_t height, Shown shown) {
  ViewState.ImageWidth = width;
  ViewState.ImageHeight = height;
  ViewState.ShownWidth = shown.Width != 0 ? shown.Width : width;
  ViewState.ShownHeight = shown.Height != 0 ? shown.Height : height;
}

template <typename NextPixel>
void PullShownPart(Decoded& decoded, NextPixel next) {
  const uint32_t count = uint32_t{ViewState.ShownWidth} * ViewState.ShownHeight;
  decoded.Pixels.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    Pixel p;
    next(p.X, p.Y, p.Red, p.Green, p.Blue);
    decoded.Pixels.push_back(p);
  }
}

// Runs TgaOpen, TgaReadHeader, ShownWidth × ShownHeight TgaNextPixel calls and TgaClose, as a
// render loop does. The double and ViewState must be started already.
inline Decoded RunTarga(const std::string& path, Shown shown = {}) {
  Decoded decoded;
  decoded.ExitCode = RunProgram([&] {
    TgaOpen(path);
    TgaReadHeader(decoded.Header);
    decoded.Width = decoded.Header.Width;
    decoded.Height = decoded.Header.Height;
    PlaceShownPart(decoded.Width, decoded.Height, shown);
    PullShownPart(decoded, TgaNextPixel);
    TgaClose();
  });
  decoded.Error = TestDouble.Error;
  return decoded;
}

inline Decoded DecodeTarga(const std::string& path, Shown shown = {}) {
  StartLikeTheViewer();
  return RunTarga(path, shown);
}

template <typename Open, typename Start, typename NextPixel, typename Close>
Decoded DecodeWith(const std::string& path, Shown shown, Open open, Start start, NextPixel next,
                   Close close) {
  StartLikeTheViewer();
  Decoded decoded;
  decoded.ExitCode = RunProgram([&] {
    open(path);
    ImageSize size;
    start(size);
    decoded.Width = size.Width;
    decoded.Height = size.Height;
    PlaceShownPart(size.Width, size.Height, shown);
    PullShownPart(decoded, next);
    close();
  });
  decoded.Error = TestDouble.Error;
  return decoded;
}

inline Decoded DecodeRaw(const std::string& path, Shown shown = {}) {
  return DecodeWith(path, shown, RawOpen, RawStart, RawNextPixel, RawClose);
}
inline Decoded DecodePic(const std::string& path, Shown shown = {}) {
  return DecodeWith(path, shown, PicOpen, PicStart, PicNextPixel, PicClose);
}
inline Decoded DecodePxl(const std::string& path, Shown shown = {}) {
  return DecodeWith(path, shown, PxlOpen, PxlStart, PxlNextPixel, PxlClose);
}

inline std::string ShortRead(const std::string& path) {
  return "run-time I/O error 100 (read past end of file) on \"" + path + "\"\n";
}

}  // namespace readers_test
