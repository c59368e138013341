/*
 * Checks the kitty image encoder by undoing its work: Commands splits a frame into its escape
 * sequences, the data of all chunks is joined, FromBase64 and Inflated turn it back into pixels,
 * and these must equal the picture without its row padding. The base64 encoder is checked first
 * against known texts, with a decoder written here so that the two do not share code.
 */
#include "host/present/terminal/kitty-image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/present/terminal/base64.h"

namespace {

// Collects six bits a digit and gives out a byte whenever eight are there. For "Zg==", Z is 25 and
// g is 32: 25 * 64 + 32 = 1632, and 1632 >> 4 = 102, the letter f; the four bits left over are
// padding. Old bits may stay in group, as the cast to a byte drops them.
std::vector<uint8_t> FromBase64(const std::string& text) {
  static const std::string digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> bytes;
  uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') break;
    const size_t value = digits.find(c);
    EXPECT_NE(value, std::string::npos) << "not base64: " << int(c);
    group = (group << 6) | static_cast<uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<uint8_t>(group >> bits));
    }
  }
  return bytes;
}

std::vector<uint8_t> Inflated(const std::vector<uint8_t>& data, size_t expected) {
  // One byte more than expected, so that a picture one byte too long still inflates and then fails
  // the comparison by its size.
  std::vector<uint8_t> out(expected + 1);
  // Goes in as the room in out and comes back as the bytes written.
  uLongf length = static_cast<uLongf>(out.size());
  EXPECT_EQ(uncompress(out.data(), &length, data.data(), static_cast<uLong>(data.size())), Z_OK);
  out.resize(length);
  return out;
}

struct Command {
  std::string keys, data;
};

// The frame's commands, each ESC _ G keys ; data ESC \, and nothing between them.
std::vector<Command> Commands(const std::string& frame) {
  std::vector<Command> commands;
  size_t at = 0;
  while (at < frame.size()) {
    EXPECT_EQ(frame.compare(at, 3, "\x1b_G"), 0) << "at " << at;
    const size_t close = frame.find("\x1b\\", at);
    const size_t semicolon = frame.find(';', at);
    // A semicolon beyond the close belongs to a later command. The loop must end here, since
    // without a close there is no place to go on from.
    if (close == std::string::npos || semicolon > close) {
      ADD_FAILURE() << "a command without data at " << at;
      break;
    }
    commands.push_back({frame.substr(at + 3, semicolon - at - 3),
                        frame.substr(semicolon + 1, close - semicolon - 1)});
    at = close + 2;
  }
  return commands;
}

TEST(Base64, GroupsAndPadding) {
  const struct {
    std::string bytes, text;
  } cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
               {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& c : cases) {
    // Starts with a character in it to show that the encoder appends and does not overwrite.
    std::string out = "x";
    AppendBase64(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), out);
    EXPECT_EQ(out, "x" + c.text);
  }
}

// Decoded back (the chunks joined, base64, zlib), the frame is the picture, pixel for pixel,
// for pictures of one chunk, of many, and rows with bytes past their end in the stride.
TEST(KittyImage, DecodedBackTheFrameIsThePicture) {
  const struct {
    int width, height, columns, rows;
    size_t stridePad;
  } cases[] = {{1, 1, 1, 1, 0},       {3, 2, 1, 1, 3},         {24, 32, 3, 2, 0},
               {512, 480, 57, 24, 0}, {1000, 999, 111, 50, 1}, {77, 5, 9, 1, 2}};
  for (const auto& c : cases) {
    // Bytes from one row to the next: the 3 pixel wide picture with 3 bytes of padding has 3 * 3 +
    // 3 = 12.
    const size_t stride = static_cast<size_t>(c.width) * 3 + c.stridePad;
    std::vector<uint8_t> rgb(stride * c.height);
    uint32_t noise = 12345;
    // The padding is filled too, so that if any of it reached the frame the comparison would fail.
    // The seed is fixed, so each run gets the same pictures.
    for (size_t i = 0; i < rgb.size(); ++i) {
      noise = noise * 1103515245 + 12345;
      // Mostly smooth with some noise, so that the data both compresses and spans chunks.
      rgb[i] = static_cast<uint8_t>(i / 7 + ((noise >> 16) % 4 == 0 ? noise >> 24 : 0));
    }
    std::string frame;
    AppendKittyImage(rgb.data(), stride, c.width, c.height, c.columns, c.rows, frame);
    const std::vector<Command> commands = Commands(frame);
    ASSERT_FALSE(commands.empty());
    char keys[96];
    // Only the first command carries the picture's format and size; m tells whether more chunks
    // follow, so a picture of one chunk has m=0 at once.
    std::snprintf(keys, sizeof keys, "a=T,f=24,o=z,s=%d,v=%d,c=%d,r=%d,C=1,q=2,m=%d", c.width,
                  c.height, c.columns, c.rows, commands.size() > 1 ? 1 : 0);
    EXPECT_EQ(commands.front().keys, keys);
    std::string text;
    for (size_t i = 0; i < commands.size(); ++i) {
      const bool last = i + 1 == commands.size();
      if (i > 0) {
        EXPECT_EQ(commands[i].keys, last ? "m=0" : "m=1");
      }
      if (!last) {
        EXPECT_EQ(commands[i].data.size(), kKittyChunk);
      }
      EXPECT_LE(commands[i].data.size(), kKittyChunk);
      // Each chunk holds whole base64 groups, so the joined text decodes as one. Padding inside it
      // would stop FromBase64 early.
      EXPECT_EQ(commands[i].data.size() % 4, 0u);
      text += commands[i].data;
    }
    // The picture as it should come back: c.width * 3 bytes of each row, without the padding.
    std::vector<uint8_t> expected;
    for (int y = 0; y < c.height; ++y) {
      expected.insert(expected.end(), rgb.begin() + y * stride,
                      rgb.begin() + y * stride + c.width * 3);
    }
    const std::vector<uint8_t> pixels = Inflated(FromBase64(text), expected.size());
    // Compared as a bool, so a mismatch reports the picture's size instead of its bytes.
    EXPECT_TRUE(pixels == expected) << c.width << " x " << c.height;
  }
}

}  // namespace
