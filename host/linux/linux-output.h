// Where the picture is shown on Linux: a window, the terminal, or nowhere (headless). Chosen at
// the first switch to a graphics mode; the keyboard's looks at its sources drive it.
//
// The views (picture-view.h) are made once at the start: the X11 window (host/x11/window.h),
// built in when Xlib's headers are found, with its tone through SDL2 (host/sdl/window-tone.h),
// the PC's text screen in that window, and the terminal (terminal-view.h). Without a window the
// speaker falls back to the terminal's bell (linux-speaker.cpp).
#pragma once

#include <cstdint>
#include <string_view>

// At program start; opens nothing yet. The window's title: the program's name, then the file's.
// A program that shows pictures has the display asked at once, where one is named.
void StartOutput(std::string_view program, std::string_view fileName, bool showsPictures);
void OutputPoll();  // may open the view, refresh it, gather window keys
// A picture drawn but not yet shown (it has not stood long enough) is shown now: the beeps
// sound where it stands, in its window or on its terminal, however quickly they follow it.
void OutputShowPending();
bool OutputWindowOpen();  // or about to: headless standard input is not read
// How far apart the keyboard's looks at the sources should be: closer while the first picture
// waits to stand, so that it is shown soon after it has.
int64_t OutputLookSpacingNanos();
bool OutputTakeKey(uint8_t& code);  // the next key code typed in the window
void OutputKeyRead();               // the program read a key: what it changes is shown at once
void OutputTextMode();              // the return to text mode: the view closes
// The view closes (the terminal's alternate screen is left) and standard output is written out.
// Nothing is cleared: a terminal's main screen is the user's record, so what the program writes
// from then on follows what stood there.
void ReturnToTextScreen();
void OutputRestoreFromSignal();    // async-signal-safe part of the way out or a stop
void OutputContinuedFromSignal();  // async-signal-safe: continued, redraw everything
bool OutputToneAvailable();        // a real 440 Hz tone can sound (window audio)
void OutputTone(uint16_t hertz, bool on);
// A wait for a key: how long it may sleep before the view needs a look again (-1 without limit,
// 0 not at all), and a file descriptor whose input ends the sleep too (the window's connection),
// or -1.
int OutputWaitMilliseconds();
int OutputWaitFd();
// At the end, where the PC's text screen is asked for (console-screen.h) and the window shows it,
// or a run without a picture has written a text and a window can be had: the screen shows its
// last words, to stay in the window until a key is typed (in the window, or on a terminal on
// standard input) or the window is closed (true; once in a run); OutputEndTextScreen closes it
// then. Otherwise false.
bool OutputTextScreenToHold();
bool OutputViewGone();  // the view showing has been taken away (its window closed by another)
void OutputEndTextScreen();
