// The floor of a headless run: the least a program must do to count the colours that the viewer
// shows of a Targa file, as a process of its own to time beside `pictor FILE < /dev/null`.
//
//   pictor_floor FILE         prints the number of distinct colours of the shown part
//   pictor_floor --read FILE  only reads what is shown (the shown rows of a plain file, the
//                             whole of any other) and prints the number of bytes read: the
//                             physical floor of any run, which must at least read them
//
// The shown part is what the viewer's window shows: the picture's top-left part, at most
// 512 × 480 pixels (640 × 480 for 15- and 16-bit colours, the board's other mode), its rows the
// picture's from the top whatever order the file stores them in. An uncompressed true-colour or
// grey file without interleave is read with one pread a shown row, of the shown columns only;
// any other file is decoded whole by stb_image (three channels) and its shown part taken. Each
// pixel's colour is then looked up and marked in an exact bitmap of the 2^24 colours (2 MiB):
// the same counting work as the viewer's, without its board, its key tests or its report. It
// uses nothing of the C++ library, which is then not loaded (--as-needed): the process's start
// is the least a program's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "bench/stb-image.h"

namespace {

uint64_t counted[(uint32_t(1) << 24) / 64];
uint32_t colours = 0;
uint8_t row[640 * 4];   // one shown row of the widest pixels
bool readOnly = false;  // --read: the bytes read, nothing counted
uint64_t bytesRead = 0;

void Count(uint8_t red, uint8_t green, uint8_t blue) {
  const uint32_t colour = uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
  uint64_t& word = counted[colour >> 6];
  const uint64_t bit = uint64_t(1) << (colour & 63);
  if ((word & bit) == 0) {
    word |= bit;
    ++colours;
  }
}

[[noreturn]] void Fail(const char* what, const char* path) {
  std::fprintf(stderr, "pictor_floor: %s: %s\n", what, path);
  _exit(1);
}

uint16_t Word(const uint8_t* bytes) {
  return uint16_t(bytes[0] | bytes[1] << 8);
}

// The shown rows read straight from the file; false when the file is not of the plain kind.
bool CountPlainFile(int descriptor, const uint8_t* header, const char* path) {
  const uint8_t type = header[2];
  const uint8_t depth = header[16];
  const uint8_t descriptorByte = header[17];
  const uint32_t width = Word(header + 12), height = Word(header + 14);
  uint32_t bytes = 0;
  if (type == 2 && (depth == 24 || depth == 32)) bytes = depth / 8;
  if (type == 3) bytes = 1;
  if (bytes == 0 || (descriptorByte >> 6) == 1 || (descriptorByte >> 6) == 2) return false;
  const bool topFirst = (descriptorByte & 0x20) != 0;
  const uint32_t shownWidth = width < 512 ? width : 512;
  const uint32_t shownHeight = height < 480 ? height : 480;
  const off_t data = 18 + header[0];
  const size_t rowBytes = size_t{shownWidth} * bytes;
  for (uint32_t y = 0; y < shownHeight; ++y) {
    const uint32_t stored = topFirst ? y : height - 1 - y;
    const off_t at = data + off_t(stored) * width * bytes;
    if (pread(descriptor, row, rowBytes, at) != ssize_t(rowBytes)) Fail("short read", path);
    bytesRead += rowBytes;
    if (readOnly) continue;
    const uint8_t* pixel = row;
    for (uint32_t x = 0; x < shownWidth; ++x, pixel += bytes) {
      if (bytes == 1) {
        Count(pixel[0], pixel[0], pixel[0]);
      } else {
        Count(pixel[0], pixel[1], pixel[2]);
      }
    }
  }
  return true;
}

// Any other file: stb_image's whole decode, then the shown part.
void CountDecodedFile(const uint8_t* header, const char* path) {
  const bool mapped = header[2] == 1 || header[2] == 9;
  const uint8_t colourBits = mapped ? header[7] : header[16];
  const int screenWidth = colourBits == 15 || colourBits == 16 ? 640 : 512;
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = StbLoadFile(path, width, height, channels);
  if (pixels == nullptr) Fail("stb_image cannot decode", path);
  const int shownWidth = width < screenWidth ? width : screenWidth;
  const int shownHeight = height < 480 ? height : 480;
  for (int y = 0; y < shownHeight; ++y) {
    const unsigned char* pixel = pixels + size_t(y) * size_t(width) * 3;
    for (int x = 0; x < shownWidth; ++x, pixel += 3) Count(pixel[0], pixel[1], pixel[2]);
  }
  StbFree(pixels);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 3 && std::string_view(argv[1]) == "--read")) {
    std::fputs("usage: pictor_floor [--read] FILE\n", stderr);
    return 2;
  }
  readOnly = argc == 3 && std::string_view(argv[1]) == "--read";
  const char* path = argv[argc - 1];
  const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) Fail("cannot open", path);
  uint8_t header[18];
  if (pread(descriptor, header, sizeof header, 0) != ssize_t(sizeof header))
    Fail("short read", path);
  if (!CountPlainFile(descriptor, header, path)) {
    if (readOnly) {
      for (ssize_t got; (got = pread(descriptor, row, sizeof row, off_t(bytesRead))) > 0;)
        bytesRead += uint64_t(got);
    } else {
      CountDecodedFile(header, path);
    }
  }
  close(descriptor);
  if (readOnly) {
    std::printf("%llu\n", static_cast<unsigned long long>(bytesRead));
  } else {
    std::printf("%u\n", colours);
  }
  return 0;
}
