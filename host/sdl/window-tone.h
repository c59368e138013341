// The speaker's tone through the window's audio (SDL2): a square wave at the asked frequency
// for exactly as long as the program had it on.
//
//   OpenWindowTone    opens the default audio device; false when there is none. The window
//                     opens it at the first tone, off the way to the first picture.
//   WindowToneOn      starts a tone (0 Hz is silence)
//   WindowToneOff     ends it
//   CloseWindowTone   lets the last tone play out (a fraction of a second at most), then
//                     closes the device
//
// The audio device plays what it is given a little later than the program asks; each switch
// is stamped with the time the program made it, so each tone lasts as long as the program
// kept it on, to the sample, wherever it begins. Two tones in a row with no pause between
// them, as the completion beeps are, would run into one long tone: a tone that would begin
// within kToneGapMilliseconds of the end of the last one begins that long after it instead, so
// the pause comes on top of the tones and each is heard whole.
#pragma once

#include <cstdint>

constexpr int kToneGapMilliseconds = 30;

bool OpenWindowTone();
void WindowToneOn(uint16_t hertz);
void WindowToneOff();
void CloseWindowTone();
