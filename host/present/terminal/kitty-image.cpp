#include "host/present/terminal/kitty-image.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "host/present/terminal/base64.h"

namespace {
// zlib's fastest level: a terminal picture is sent once, and a link that is slow enough for a
// smaller payload to matter is still far slower than the compression.
std::vector<uint8_t> Compressed(const uint8_t* rgb, size_t stride, int width, int height) {
  const size_t row = static_cast<size_t>(width) * 3;
  z_stream stream = {};
  deflateInit(&stream, Z_BEST_SPEED);
  // Sized for zlib's worst case over all rows together, so one deflate call can take a whole row
  // without running out of room.
  std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(row * height)));
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  for (int y = 0; y < height; ++y) {
    // Rows go in singly to leave out any padding between width * 3 and stride.
    stream.next_in = const_cast<uint8_t*>(rgb + y * stride);
    stream.avail_in = static_cast<uInt>(row);
    deflate(&stream, Z_NO_FLUSH);
  }
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}
}  // namespace

void AppendKittyImage(const uint8_t* rgb, size_t stride, int width, int height, int columns,
                      int rows, uint32_t id, std::string& out) {
  const std::vector<uint8_t> data = Compressed(rgb, stride, width, height);
  std::string text;
  AppendBase64(data.data(), data.size(), text);
  char keys[128];
  std::snprintf(keys, sizeof keys, "a=T,i=%u,p=1,f=24,o=z,s=%d,v=%d,c=%d,r=%d,C=1,q=2,",
                static_cast<unsigned>(id), width, height, columns, rows);
  out.reserve(out.size() + text.size() + text.size() / kKittyChunk * 16 + 64);
  for (size_t at = 0; at == 0 || at < text.size(); at += kKittyChunk) {
    const size_t length = std::min(kKittyChunk, text.size() - at);
    const bool last = at + length >= text.size();
    out += "\x1b_G";
    if (at == 0) out += keys;
    out += last ? "m=0;" : "m=1;";
    out.append(text, at, length);
    out += "\x1b\\";
  }
}

void AppendKittyDelete(uint32_t id, std::string& out) {
  char command[64];
  std::snprintf(command, sizeof command, "\x1b_Ga=d,d=I,i=%u,q=2\x1b\\", static_cast<unsigned>(id));
  out += command;
}
