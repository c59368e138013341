// A small program on the real Linux platform whose video output is a picture that the test
// chooses instead of the emulated board's, so that the window and the terminal view can be
// checked against known pictures, keys and tones.
//
//   view-probe NAME WIDTH HEIGHT KEYLOG [ROW_MS]
//
// The picture is WIDTH × HEIGHT pixels of the pattern that ProbePixel gives (pictures.py
// draws the same). With ROW_MS the picture first appears row by row, one row every ROW_MS
// milliseconds, with a look at the keyboard after each row as a drawing makes. Then every key
// code read is written to KEYLOG as two hex digits on a line, and
//   n      shows the negative of the picture (and back)
//   b      sounds the two completion beeps: 440 Hz, 200 ms each, with no pause between
//   Esc    returns to text mode, writes "probe done" and ends
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/linux/linux-console.h"
#include "host/linux/linux-main.h"
#include "host/linux/linux-output.h"
#include "machine/video-output.h"
#include "platform/platform.h"

namespace {
int width = 0, height = 0;
int shownRows = 0;
bool negative = false;
uint64_t changes = 1;
std::FILE* keyLog = nullptr;
long rowMilliseconds = 0;

uint8_t ProbePixel(int x, int y, int channel) {
  switch (channel) {
    case 0:
      return static_cast<uint8_t>(x * 255 / (width - 1));
    case 1:
      return static_cast<uint8_t>(y * 255 / (height - 1));
    default:
      return static_cast<uint8_t>((x / 32 + y / 32) % 2 == 0 ? 40 : 220);
  }
}

void Sleep(long milliseconds) {
  struct timespec wait = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0) {
  }
}

void Beep() {
  SpeakerOn(440);
  Delay(200);
  SpeakerOff();
}

void ProbeMain() {
  width = std::atoi(std::string(Argument(2)).c_str());
  height = std::atoi(std::string(Argument(3)).c_str());
  keyLog = std::fopen(std::string(Argument(4)).c_str(), "w");
  if (ArgumentCount() >= 5) rowMilliseconds = std::atol(std::string(Argument(5)).c_str());
  if (width < 2 || height < 2 || keyLog == nullptr) EndProgram(2);
  if (rowMilliseconds > 0) {
    for (shownRows = 1; shownRows <= height; ++shownRows) {
      ++changes;
      Sleep(rowMilliseconds);
      if (KeyWaiting()) std::fprintf(keyLog, "%02x\n", ReadKey());
    }
  }
  shownRows = height;
  ++changes;
  for (;;) {
    const uint8_t code = ReadKey();
    std::fprintf(keyLog, "%02x\n", code);
    std::fflush(keyLog);
    if (code == 0x1B) break;
    if (code == 'n') {
      negative = !negative;
      ++changes;
    }
    if (code == 'b') {
      Beep();
      Beep();
    }
  }
  ReturnToTextScreen();
  ConsoleText(ConsoleStream::Output, "probe done\n");
  EndProgram(0);
}
}  // namespace

VideoSource DecodeVideo(VideoFrame& frame) {
  frame.Width = static_cast<uint16_t>(width);
  frame.Height = static_cast<uint16_t>(height);
  frame.Rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  for (int y = 0; y < shownRows; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int channel = 0; channel < 3; ++channel) {
        const uint8_t value = ProbePixel(x, y, channel);
        frame.Rgb[(static_cast<size_t>(y) * width + x) * 3 + channel] =
            negative ? static_cast<uint8_t>(255 - value) : value;
      }
    }
  }
  return width > 0 ? VideoSource::Board : VideoSource::Text;
}

VideoSource ShownVideoSource(uint16_t& shownWidth, uint16_t& shownHeight) {
  shownWidth = static_cast<uint16_t>(width);
  shownHeight = static_cast<uint16_t>(height);
  return width > 0 ? VideoSource::Board : VideoSource::Text;
}

uint64_t VideoChangeCount() {
  return changes;
}

int main(int argc, char** argv) {
  return RunOnLinux(argc, argv, ProbeMain, "Pictor", ProgramShows::Pictures);
}
