#include "host/present/terminal/frame-cut.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/present/terminal/terminal-frames.h"
#include "host/present/terminal/tmux-passthrough.h"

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

// Through tmux's passthrough the terminal outside gets a string's bytes once it is closed: the
// ending closes what is open outside (its ESCs doubled), then the string.
TEST(FrameCut, TmuxPassthroughIsEndedInsideThenClosed) {
  const std::string header = "\x1bPtmux;\x1b\x1b_Ga=T,s=1,v=1,m=1;AAAA\x1b\x1b\\\x1b\\",
                    last = "\x1bPtmux;\x1b\x1b_Gm=0;AAAA\x1b\x1b\\\x1b\\";
  const std::string frame = header + last;
  const std::string endLoadThrough = "\x1bPtmux;\x1b\x1b_Gm=0,q=2\x1b\x1b\\\x1b\\";
  const std::string closeKitty = "\x1b\x1b\\\x1b\x1b_Gm=0,q=2\x1b\x1b\\\x1b\\";
  const size_t data = header.find(';', 8) + 1, atLast = header.size();
  struct Case {
    const char* what;
    size_t written;
    std::string ending;
  } cases[] = {
      {"in tmux;", 4, "\x1b\\"},
      {"right after tmux;", 7, "\x1b\\"},
      {"between the doubled ESC", 8, "\x1b\x18\x1b\\"},
      {"in the keys", 14, closeKitty},
      {"two data bytes in", data + 2, "AA" + closeKitty},
      {"all the data", data + 4, closeKitty},
      {"between the ST's doubled ESC", data + 5, "\x1b\\\x1b\x1b_Gm=0,q=2\x1b\x1b\\\x1b\\"},
      {"before the closing ESC", atLast - 2, "\x1b\x1b_Gm=0,q=2\x1b\x1b\\\x1b\\"},
      {"between two strings", atLast, endLoadThrough},
      // An ESC alone may be the first of a doubled pair: it is made one, which the terminal
      // outside takes as an escape that CAN cancels.
      {"half the string's ST", atLast - 1, "\x1b\x18\x1b\x1b_Gm=0,q=2\x1b\x1b\\\x1b\\"},
      {"the whole frame", frame.size(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Ending(frame, c.written), c.ending) << c.what;
}

// What the terminal outside tmux gets of a frame: each passthrough string's bytes, each doubled
// ESC as one; a string not closed gives nothing.
std::string Outside(const std::string& frame) {
  std::string out;
  for (size_t at = frame.find("\x1bPtmux;"); at != std::string::npos;
       at = frame.find("\x1bPtmux;", at)) {
    std::string inside;
    size_t i = at + 7;
    for (; i + 1 < frame.size(); ++i) {
      if (frame[i] == '\x1b' && frame[i + 1] == '\\') break;
      if (frame[i] == '\x1b') ++i;
      inside += frame[i];
    }
    if (i + 1 >= frame.size()) break;
    out += inside;
    at = i + 2;
  }
  return out;
}

// Every cut of real frames, in every form (kitty also through tmux, and in chunks): the bytes
// sent and the ending leave nothing open, for the terminal and for the one outside tmux, and
// every kitty command's data is whole base64 groups.
TEST(FrameCut, EveryCutOfARealFrameEndsClean) {
  struct Picture {
    Graphics form;
    int width, height;
    bool noisy;  // a kitty image compresses to several chunks only when noisy
  };
  std::vector<std::string> frames;
  for (const Picture& picture :
       {Picture{Graphics::Kitty, 24, 20, false}, Picture{Graphics::Kitty, 48, 40, true},
        Picture{Graphics::Iterm2, 24, 20, false}, Picture{Graphics::Sixels, 24, 20, false},
        Picture{Graphics::Symbols, 24, 20, false}}) {
    std::vector<uint8_t> rgb(static_cast<size_t>(picture.width) * picture.height * 3);
    uint32_t noise = 1;
    for (size_t i = 0; i < rgb.size(); ++i) {
      noise = noise * 1103515245 + 12345;
      rgb[i] = static_cast<uint8_t>(picture.noisy ? noise >> 16 : i * 37);
    }
    FrameGeometry geometry;
    geometry.PictureWidth = picture.width;
    geometry.PictureHeight = picture.height;
    geometry.Columns = 10;
    geometry.Rows = 5;
    geometry.CellWidth = 8;
    geometry.CellHeight = 16;
    FrameEncoder encoder;
    FrameStyle style;
    style.Form = picture.form;
    style.DirectColour = true;
    ASSERT_TRUE(SetUpFrameEncoder(encoder, style, geometry, nullptr));
    std::string frame;
    std::vector<std::string> lines;
    EncodeFrame(encoder, rgb.data(), frame, lines);
    for (const std::string& line : lines) frame += "\x1b[1;1H" + line;
    DropFrameEncoder(encoder);
    if (picture.form == Graphics::Kitty) {
      std::string through;
      AppendPassthrough(frame, "\x1b[2;2H", through);
      frames.push_back(through);
    }
    frames.push_back(frame);
  }
  // The noisy kitty image through tmux: a string for each of its chunks.
  size_t strings = 0;
  for (size_t at = frames[2].find("\x1bPtmux;"); at != std::string::npos;
       at = frames[2].find("\x1bPtmux;", at + 1)) {
    ++strings;
  }
  EXPECT_GE(strings, 2u) << "chunks through tmux";
  for (const std::string& frame : frames) {
    ASSERT_GT(frame.size(), 100u);
    const bool through = frame.compare(0, 7, "\x1bPtmux;") == 0;
    for (size_t cut = 0; cut <= frame.size(); ++cut) {
      const std::string ended = frame.substr(0, cut) + Ending(frame, cut);
      ASSERT_EQ(Ending(ended, ended.size()), "") << frame.substr(0, 12) << " cut at " << cut;
      const std::string outside = through ? Outside(ended) : ended;
      if (through) {
        ASSERT_EQ(Ending(outside, outside.size()), "") << "outside tmux, cut at " << cut;
      }
      for (size_t at = outside.find("\x1b_G"); at != std::string::npos;
           at = outside.find("\x1b_G", at + 1)) {
        const size_t close = outside.find("\x1b\\", at);
        const size_t data = outside.find(';', at);
        if (data < close) {
          ASSERT_EQ((close - data - 1) % 4, 0u) << "cut at " << cut;
        }
      }
    }
  }
}

}  // namespace
