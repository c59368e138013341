// The speaker's tone while the window is open, through SDL2's audio: a square wave at the asked
// frequency for exactly as long as the program had it on.
//
//   OpenWindowTone    loads SDL2 (sdl-library.h) and opens the default audio device; false
//                     when there is none (without loading the library where the machine has
//                     no sound server, no sound device and no ALSA configuration). The
//                     window opens it at the first tone, off the way to the first picture,
//                     and closes it once the tones have been silent a while, so that an idle
//                     viewer has no audio thread that wakes it.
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
