#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/present/terminal/base64.h"
#include "host/present/terminal/iterm2-image.h"
#include "host/present/terminal/kitty-image.h"

namespace {

// Digits add six bits each and a byte leaves as soon as eight are held. "Zg==" gives 25 and 32, so
// group is 1632 with 12 bits held; 1632 >> 4 is 102, the letter f, and the four bits left over are
// dropped.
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
      // The group is never cleared: bytes already taken stay above the wanted eight bits, where
      // the cast cuts them off, and later shifts push them out of the 32 bits.
      bytes.push_back(static_cast<uint8_t>(group >> bits));
    }
  }
  return bytes;
}

std::vector<uint8_t> Inflated(const std::vector<uint8_t>& data, size_t expected) {
  // The spare byte lets a stream that is one byte too long show as a wrong size in the caller's
  // comparison; a longer one fails in uncompress for want of room.
  std::vector<uint8_t> out(expected + 1);
  // Room available on the way in, bytes written on the way out, hence the resize below.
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
    // A missing semicolon is npos, the largest size_t, so it also compares as past the close. A
    // semicolon past the close belongs to a later command.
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
  // The last case has its length spelled out, since a string built from the bare literal would end
  // before the zero byte. Its bits FF FE 00 regroup as 63, 63, 56, 0, which is "//4A".
  const struct {
    std::string bytes, text;
  } cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
               {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& c : cases) {
    // Text already there must survive: the encoder appends and does not overwrite.
    std::string out = "x";
    AppendBase64(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), out);
    EXPECT_EQ(out, "x" + c.text);
  }
}

struct Size {
  int width, height, columns, rows;
  size_t stridePad;  // bytes past each row's end
};
// One pixel, one chunk, many chunks, rows with bytes past their end.
const Size kSizes[] = {{1, 1, 1, 1, 0},       {3, 2, 1, 1, 3},         {24, 32, 3, 2, 0},
                       {512, 480, 57, 24, 0}, {1000, 999, 111, 50, 1}, {77, 5, 9, 1, 2}};

// Mostly smooth with some noise, so that the data both compresses and spans chunks.
std::vector<uint8_t> Picture(const Size& c, size_t stride) {
  std::vector<uint8_t> rgb(stride * c.height);
  uint32_t noise = 12345;
  // The bytes past each row are filled too, so an encoder that took them for pixels would give a
  // different picture. The seed is fixed and unsigned arithmetic wraps, so each run sees the same
  // bytes.
  for (size_t i = 0; i < rgb.size(); ++i) {
    noise = noise * 1103515245 + 12345;
    rgb[i] = static_cast<uint8_t>(i / 7 + ((noise >> 16) % 4 == 0 ? noise >> 24 : 0));
  }
  return rgb;
}

// The picture's pixels without the bytes past each row.
std::vector<uint8_t> Pixels(const std::vector<uint8_t>& rgb, const Size& c, size_t stride) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < c.height; ++y) {
    // For the 3 x 2 picture with 3 bytes of padding the stride is 12: bytes 0 to 8 and 12 to 20
    // are kept, 18 in all.
    pixels.insert(pixels.end(), rgb.begin() + y * stride, rgb.begin() + y * stride + c.width * 3);
  }
  return pixels;
}

// A program's images are its own: the id is never 0 nor one of the small ones other programs
// number theirs from, two numbers (two processes) give two ids, and the delete names it.
TEST(KittyImage, TheIdIsTheProgramsOwnAndTheDeleteNamesIt) {
  for (const uint32_t number : {0u, 1u, 4194304u, 0x2FFFFFFEu, 0x2FFFFFFFu, 0xFFFFFFFFu}) {
    EXPECT_GE(KittyImageId(number), 0x50000000u) << number;
  }
  EXPECT_NE(KittyImageId(4242), KittyImageId(4243));
  std::string command;
  AppendKittyDelete(KittyImageId(0), command);
  EXPECT_EQ(command, "\x1b_Ga=d,d=I,i=1342177280,q=2\x1b\\");
}

// Decoded back (the chunks joined, base64, zlib), the frame is the picture, pixel for pixel.
TEST(KittyImage, DecodedBackTheFrameIsThePicture) {
  for (const Size& c : kSizes) {
    const size_t stride = static_cast<size_t>(c.width) * 3 + c.stridePad;
    const std::vector<uint8_t> rgb = Picture(c, stride);
    std::string frame;
    AppendKittyImage(rgb.data(), stride, c.width, c.height, c.columns, c.rows, 1342177287u, frame);
    const std::vector<Command> commands = Commands(frame);
    ASSERT_FALSE(commands.empty());
    char keys[128];
    std::snprintf(keys, sizeof keys,
                  "a=T,i=1342177287,p=1,f=24,o=z,s=%d,v=%d,c=%d,r=%d,C=1,q=2,m=%d", c.width,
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
      EXPECT_EQ(commands[i].data.size() % 4, 0u);
      text += commands[i].data;
    }
    const std::vector<uint8_t> expected = Pixels(rgb, c, stride);
    const std::vector<uint8_t> pixels = Inflated(FromBase64(text), expected.size());
    EXPECT_TRUE(pixels == expected) << c.width << " x " << c.height;
  }
}

// Decoded back (base64, then the PNG through libpng), the image is the picture, pixel for pixel,
// and the file's size is the one the sequence gives.
TEST(Iterm2Image, DecodedBackTheFileIsThePicture) {
  for (const Size& c : kSizes) {
    const size_t stride = static_cast<size_t>(c.width) * 3 + c.stridePad;
    const std::vector<uint8_t> rgb = Picture(c, stride);
    std::string frame;
    ASSERT_TRUE(AppendIterm2Image(rgb.data(), stride, c.width, c.height, c.columns, c.rows, frame));
    const size_t colon = frame.find(':');
    ASSERT_NE(colon, std::string::npos);
    ASSERT_EQ(frame.back(), '\a');
    // The 2 leaves out the colon and the closing BEL.
    const std::vector<uint8_t> file = FromBase64(frame.substr(colon + 1, frame.size() - colon - 2));
    char head[128];
    // The size counts the bytes of the PNG file, not its base64 text, so the expected header can
    // be built only after decoding. Width and height are in cells.
    std::snprintf(head, sizeof head,
                  "\x1b]1337;File=inline=1;size=%zu;width=%d;height=%d;preserveAspectRatio=0",
                  file.size(), c.columns, c.rows);
    EXPECT_EQ(frame.substr(0, colon), head);
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
    EXPECT_EQ(image.width, static_cast<png_uint_32>(c.width));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(c.height));
    // Set after the header is read, because that call stores the file's own format here, and
    // before PNG_IMAGE_SIZE, which depends on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, the layout that Pixels returns.
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    EXPECT_TRUE(pixels == Pixels(rgb, c, stride)) << c.width << " x " << c.height;
  }
}

}  // namespace
