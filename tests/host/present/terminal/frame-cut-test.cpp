#include "host/present/terminal/frame-cut.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/present/terminal/terminal-frames.h"

namespace {

std::string Ending(std::string_view frame, size_t written) {
  char out[kFrameEndingRoom];
  return std::string(out, FrameCutEnding(frame, written, out));
}

const std::string kEndLoad = "\x1b_Gm=0,q=2\x1b\\";

TEST(FrameCut, EachOpenSequenceGetsItsEnding) {
  const std::string move = "\x1b[3;4H", header = "\x1b_Ga=T,f=32,s=2,v=1,c=1,r=1,m=1\x1b\\",
                    chunk = "\x1b_Gm=1;AAAAAAAA\x1b\\", last = "\x1b_Gm=0\x1b\\";
  const std::string kitty = move + header + chunk + last;
  const size_t atHeader = move.size(), atChunk = atHeader + header.size(),
               atLast = atChunk + chunk.size();
  const std::string sixels = "\x1bP0;1;0q\"1;1;2;6#0~-\x1b\\";
  const std::string iterm2 = "\x1b]1337;File=inline=1:QUFB\a";
  const std::string symbols = "\x1b[38;2;1;2;3m\xe2\x96\x80";
  struct Case {
    const char* what;
    const std::string& frame;
    size_t written;
    std::string ending;
  } cases[] = {
      {"nothing sent", kitty, 0, ""},
      {"in a cursor move", kitty, 3, "\x18"},
      {"right after ESC", kitty, 1, "\x18"},
      {"after the move", kitty, atHeader, ""},
      {"in the image's header", kitty, atHeader + 9, "\x1b\\" + kEndLoad},
      {"after the header", kitty, atChunk, kEndLoad},
      {"in a chunk's keys", kitty, atChunk + 4, "\x1b\\" + kEndLoad},
      {"three data bytes in", kitty, atChunk + 10, "A\x1b\\" + kEndLoad},
      {"all its data", kitty, atChunk + 15, "\x1b\\" + kEndLoad},
      {"between ESC and backslash", kitty, atChunk + 16, "\\" + kEndLoad},
      {"between chunks", kitty, atLast, kEndLoad},
      {"in the last chunk", kitty, atLast + 4, "\x1b\\" + kEndLoad},
      {"the whole frame", kitty, kitty.size(), ""},
      {"a sixel image", sixels, 12, "\x1b\\"},
      {"a sixel image's ST half sent", sixels, sixels.size() - 1, "\\"},
      {"a whole sixel image", sixels, sixels.size(), ""},
      {"an iTerm2 image", iterm2, 20, "\a"},
      {"a whole iTerm2 image", iterm2, iterm2.size(), ""},
      {"a colour", symbols, 8, "\x18"},
      {"half a character", symbols, symbols.size() - 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Ending(c.frame, c.written), c.ending) << c.what;
}

// Every cut of libchafa's own frames, in every form: the bytes sent and the ending leave nothing
// open, and every kitty command's data is whole base64 groups.
TEST(FrameCut, EveryCutOfARealFrameEndsClean) {
  std::vector<uint8_t> rgb(24 * 20 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 37);
  for (const Graphics form :
       {Graphics::Kitty, Graphics::Iterm2, Graphics::Sixels, Graphics::Symbols}) {
    FrameGeometry geometry;
    geometry.PictureWidth = 24;
    geometry.PictureHeight = 20;
    geometry.Columns = 10;
    geometry.Rows = 5;
    geometry.CellWidth = 8;
    geometry.CellHeight = 16;
    FrameEncoder encoder;
    FrameStyle style;
    style.Form = form;
    style.DirectColour = true;
    ASSERT_TRUE(SetUpFrameEncoder(encoder, style, geometry, nullptr));
    std::string frame;
    std::vector<std::string> lines;
    EncodeFrame(encoder, rgb.data(), frame, lines);
    for (const std::string& line : lines) frame += "\x1b[1;1H" + line;
    DropFrameEncoder(encoder);
    ASSERT_GT(frame.size(), 100u) << int(form);
    for (size_t cut = 0; cut <= frame.size(); ++cut) {
      const std::string ended = frame.substr(0, cut) + Ending(frame, cut);
      ASSERT_EQ(Ending(ended, ended.size()), "") << int(form) << " cut at " << cut;
      for (size_t at = ended.find("\x1b_G"); at != std::string::npos;
           at = ended.find("\x1b_G", at + 1)) {
        const size_t close = ended.find("\x1b\\", at);
        const size_t data = ended.find(';', at);
        if (data < close) {
          ASSERT_EQ((close - data - 1) % 4, 0u) << "cut at " << cut;
        }
      }
    }
  }
}

}  // namespace
