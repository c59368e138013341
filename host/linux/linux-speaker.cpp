// The PC speaker on Linux: a real tone through the window's audio, else the terminal bell, else
// nothing. Waits are real only where something can be heard. The bell rings on the picture's
// terminal, which is standard output's or, when that is a file, the controlling one.
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/linux/linux-console.h"
#include "host/linux/linux-output.h"
#include "host/linux/linux-terminal.h"
#include "platform/platform.h"

void SpeakerOn(uint16_t hertz) {
  OutputShowPending();
  if (OutputToneAvailable()) {
    OutputTone(hertz, true);
  } else if (PictureTerminal() >= 0) {
    FlushStandardOutput();  // the bell comes after what the program wrote before it
    WriteToTerminal(PictureTerminal(), "\a");
  }
}

void SpeakerOff() {
  if (OutputToneAvailable()) OutputTone(0, false);
}

void Delay(uint16_t milliseconds) {
  if (!OutputToneAvailable() && PictureTerminal() < 0) return;
  struct timespec wait = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0) {
  }
}
