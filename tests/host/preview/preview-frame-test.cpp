// Where the previewer's picture goes: within the pane's cells in every form, placed with the
// cursor saved and given back, unplaced as lines of output; kitty's image with our id and no
// answer asked; the clear removes that id alone.
#include "host/preview/preview-frame.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "host/present/terminal/chafa-library.h"

namespace {

RgbPicture Gradient(int width, int height) {
  RgbPicture picture;
  picture.Width = width;
  picture.Height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.Rgb.push_back(uint8_t(x * 255 / width));
      picture.Rgb.push_back(uint8_t(y * 255 / height));
      picture.Rgb.push_back(128);
    }
  }
  return picture;
}

// The cells a line of symbols covers: its characters, escapes left out.
int CellsOf(const std::string& line) {
  const std::string plain = std::regex_replace(line, std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
  int cells = 0;
  for (const unsigned char c : plain) cells += (c & 0xC0) != 0x80 ? 1 : 0;
  return cells;
}

std::string KittyId() {
  return "i=" + std::to_string(PreviewImageId()) + ",";
}

TEST(PreviewFrame, SymbolsStayWithinThePane) {
  ASSERT_TRUE(LoadChafa());
  struct Case {
    int width, height, columns, rows;
  } cases[] = {
      {320, 200, 40, 12},                      // wider than the pane's aspect: the height decides
      {512, 480, 40, 12}, {320, 200, 10, 40},  // a tall, narrow pane: the width decides
      {2, 2, 40, 12},                          // a tiny picture is not enlarged beyond the pane
      {320, 200, 1, 1},
  };
  for (const Case& c : cases) {
    FrameStyle style;
    style.Form = Graphics::Symbols;
    style.DirectColour = true;
    PreviewPlace place;
    place.Columns = c.columns;
    place.Rows = c.rows;
    std::string out;
    ASSERT_TRUE(ComposePreview(Gradient(c.width, c.height), style, place, nullptr, out));
    int lines = 0;
    size_t start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
      ++lines;
      EXPECT_LE(CellsOf(out.substr(start, end - start)), c.columns) << c.width << "x" << c.height;
    }
    EXPECT_EQ(start, out.size()) << "every line ends";
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, c.rows) << c.width << "x" << c.height << " in " << c.columns << "x" << c.rows;
    EXPECT_NE(out.find("\x1b[38;2;"), std::string::npos) << "in 24-bit colour";
  }
}

TEST(PreviewFrame, APlacedPreviewSavesAndGivesBackTheCursor) {
  ASSERT_TRUE(LoadChafa());
  for (const Graphics form : {Graphics::Symbols, Graphics::Kitty, Graphics::Sixels}) {
    FrameStyle style;
    style.Form = form;
    PreviewPlace place;
    place.Columns = 30;
    place.Rows = 10;
    place.Left = 41;
    place.Top = 2;
    std::string out;
    ASSERT_TRUE(ComposePreview(Gradient(320, 200), style, place, nullptr, out));
    EXPECT_EQ(out.rfind("\x1b"
                        "7\x1b[3;42H",
                        0),
              0u)
        << int(form);
    EXPECT_TRUE(
        out.ends_with("\x1b"
                      "8"))
        << int(form);
    EXPECT_EQ(out.find('\n'), std::string::npos) << "a placed preview prints no line end";
    if (form == Graphics::Symbols) {
      // Each line at the pane's left edge, one line down from the last, from its top.
      int lines = 0;
      while (out.find("\x1b[" + std::to_string(3 + lines) + ";42H") != std::string::npos) ++lines;
      EXPECT_GE(lines, 9);
      EXPECT_EQ(out.find("\x1b[13;42H"), std::string::npos) << "no line below the pane";
    }
  }
}

TEST(PreviewFrame, KittyImagesCarryOurIdAndAskNoAnswer) {
  FrameStyle style;
  style.Form = Graphics::Kitty;
  PreviewPlace place;
  place.Columns = 40;
  place.Rows = 12;
  place.CellWidth = 8;
  place.CellHeight = 16;
  std::string out;
  ASSERT_TRUE(ComposePreview(Gradient(512, 480), style, place, nullptr, out));
  ASSERT_EQ(out.rfind("\x1b_Ga=T," + KittyId(), 0), 0u) << out.substr(0, 80);
  EXPECT_EQ(out.find(KittyId(), 10), std::string::npos) << "the id once, in the first command";
  const std::smatch keys = [&] {
    std::smatch match;
    std::regex_search(out, match, std::regex("s=(\\d+),v=(\\d+),c=(\\d+),r=(\\d+),C=1,q=2"));
    return match;
  }();
  ASSERT_FALSE(keys.empty());
  // Made at the pane's pixels, not the picture's: 40 × 11 cells of 8 × 16 at most.
  EXPECT_LE(std::stoi(keys[1]), 320);
  EXPECT_LE(std::stoi(keys[2]), 176);
  EXPECT_LE(std::stoi(keys[3]), 40);
  EXPECT_LE(std::stoi(keys[4]), 12);
  // Unplaced, the cursor goes on below the image.
  EXPECT_TRUE(out.ends_with(std::string(size_t(std::stoi(keys[4])), '\n')));
}

// Through tmux, kitty's image goes to the terminal outside: each command in a passthrough string
// of its own, led by the move to the pane's cell there; no cursor saved inside the pane.
TEST(PreviewFrame, ThroughTmuxTheImageIsPlacedOnTheTerminalOutside) {
  FrameStyle style;
  style.Form = Graphics::Kitty;
  PreviewPlace place;
  place.Columns = 40;
  place.Rows = 12;
  place.Left = 45;
  place.Top = 3;
  place.ThroughTmux = true;
  std::string out;
  ASSERT_TRUE(ComposePreview(Gradient(512, 480), style, place, nullptr, out));
  const std::string lead = "\x1bPtmux;\x1b\x1b[4;46H";
  ASSERT_EQ(out.rfind(lead + "\x1b\x1b_Ga=T," + KittyId(), 0), 0u) << out.substr(0, 60);
  size_t strings = 0;
  for (size_t at = 0; (at = out.find("\x1bPtmux;", at)) != std::string::npos; ++at) {
    EXPECT_EQ(out.compare(at, lead.size(), lead), 0) << "each string led by the move";
    ++strings;
  }
  EXPECT_GE(strings, 1u);
  EXPECT_TRUE(out.ends_with("\x1b\x1b\\\x1b\\"));
  EXPECT_EQ(out.find("\0337"), std::string::npos);
}

TEST(PreviewFrame, TheClearRemovesOurKittyImageAlone) {
  EXPECT_EQ(ClearPreview(Graphics::Kitty), "\x1b_Ga=d,d=I," + KittyId() + "q=2\x1b\\");
  // Through tmux, to the terminal outside: tmux's passthrough, each ESC doubled.
  EXPECT_EQ(ClearPreview(Graphics::Kitty, true),
            "\x1bPtmux;\x1b\x1b_Ga=d,d=I," + KittyId() + "q=2\x1b\x1b\\\x1b\\");
  for (const Graphics form :
       {Graphics::Symbols, Graphics::Sixels, Graphics::Iterm2, Graphics::None}) {
    EXPECT_EQ(ClearPreview(form), "") << int(form);
    EXPECT_EQ(ClearPreview(form, true), "") << int(form);
  }
}

}  // namespace
