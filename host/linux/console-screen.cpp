/*
 * Keeps a model of the text screen in one shared state and turns it into pixels on demand. Texts
 * and clears alter only the model and set changed; ConsoleScreenPicture redraws when that flag is
 * set, then resets it. StartConsoleScreen has to come first, since until it sets asked the other
 * calls do nothing.
 */
#include "host/linux/console-screen.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/files/font-file.h"
#include "host/linux/linux-console.h"
#include "host/present/text-screen/psf-font.h"
#include "host/present/text-screen/text-screen-pixels.h"
#include "host/present/text-screen/text-screen.h"
#include "platform/platform.h"

namespace {
struct ConsoleScreenState {
  bool asked = false;
  bool written = false;
  // Starts true so that the first picture is drawn even if no text came before it.
  bool changed = true;
  int font = 0;  // 0 not read yet, 1 read, -1 unreadable
  PsfFont vgaFont;
  TextScreen screen;
  RgbPicture picture;
};
ConsoleScreenState console;

}  // namespace

void StartConsoleScreen() {
  const char* value = std::getenv("PICTOR_CONSOLE");
  if (value == nullptr || value[0] == 0) return;
  const std::string_view asked(value);
  if (asked == "window") {
    console.asked = true;
    return;
  }
  SayProgramLine("PICTOR_CONSOLE=" + ConsoleNameText(ConsoleStream::Error, asked.substr(0, 255)) +
                 " is not window; the texts go to the streams alone");
}

bool ConsoleScreenAsked() {
  return console.asked;
}

void ConsoleScreenText(std::string_view cp437) {
  if (!console.asked || cp437.empty()) return;
  TextScreenWrite(console.screen, cp437);
  console.written = console.changed = true;
}

void ConsoleScreenClear() {
  if (!console.asked) return;
  TextScreenClear(console.screen);
  // written keeps its value: a clear is not a text, and texts before it still count.
  console.changed = true;
}

bool ConsoleScreenWritten() {
  return console.asked && console.written;
}

bool ConsoleScreenChanged() {
  return console.asked && console.changed;
}

const RgbPicture* ConsoleScreenPicture() {
  if (!console.asked) return nullptr;
  if (console.font == 0) {
    std::string error;
    console.font = LoadPsfFont(kVgaFontPath, console.vgaFont, error) ? 1 : -1;
    if (console.font < 0) {
      // Later calls now return early, so the font is not tried again and the line below appears
      // once.
      console.asked = false;
      SayProgramLine("cannot read the text screen's font, " + error + "; no text screen");
      return nullptr;
    }
  }
  if (console.changed) {
    TextScreenStyle style;
    style.Cursor = true;
    console.picture = RenderTextScreen(console.screen, console.vgaFont, 1, style);
    console.changed = false;
  }
  // Points at the one stored picture, which the next redraw overwrites.
  return &console.picture;
}
