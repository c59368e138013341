// What the PC's text screen in the window should show after a text: the screen cleared, the text
// written on it, and the picture at factor 1 with the underline cursor, from the pure part of the
// host (text-screen.h, text-screen-pixels.h) and the VGA font the programs read.
//
//   text-screen-shot < TEXT > PPM
//
// TEXT is UTF-8, as the programs write under a UTF-8 locale; each character goes on the screen as
// its code page 437 byte. The picture is a binary PPM (P6).
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "host/files/font-file.h"
#include "host/present/console/cp437.h"
#include "host/present/text-screen/psf-font.h"
#include "host/present/text-screen/text-screen-pixels.h"
#include "host/present/text-screen/text-screen.h"
#include "host/present/window/title-text.h"

int main() {
  const std::string text((std::istreambuf_iterator<char>(std::cin)),
                         std::istreambuf_iterator<char>());
  std::string cp437;
  for (size_t at = 0; at < text.size();) {
    uint32_t codePoint = 0;
    uint8_t byte = '?';
    if (NextCodePoint(text, at, codePoint) && (codePoint == 0 || Cp437OfCodePoint(codePoint) != 0))
      byte = codePoint == 0 ? 0 : Cp437OfCodePoint(codePoint);
    cp437 += static_cast<char>(byte);
  }
  PsfFont font;
  std::string error;
  if (!LoadPsfFont(kVgaFontPath, font, error)) {
    std::fprintf(stderr, "text-screen-shot: %s\n", error.c_str());
    return 1;
  }
  TextScreen screen;
  TextScreenClear(screen);
  TextScreenWrite(screen, cp437);
  TextScreenStyle style;
  style.Cursor = true;
  const RgbPicture picture = RenderTextScreen(screen, font, 1, style);
  std::printf("P6\n%d %d\n255\n", picture.Width, picture.Height);
  std::fwrite(picture.Rgb.data(), 1, picture.Rgb.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
