// The speaker's tone through the window's audio (SDL2): a square wave at the asked frequency
// for as long as the tone is on.
//
//   OpenWindowTone    opens the default audio device; false when there is none
//   WindowToneOn      starts a tone (0 Hz is silence)
//   WindowToneOff     ends it
//   CloseWindowTone   closes the device
//
// Two tones in a row with no pause between them, as the completion beeps are, would run into
// one long tone; a tone that starts within a few milliseconds of the last one starts with a
// short silence instead, so it is heard as a tone of its own.
#pragma once

#include <cstdint>

bool OpenWindowTone();
void WindowToneOn(uint16_t hertz);
void WindowToneOff();
void CloseWindowTone();
