// The PC's text screen for runs whose standard streams nobody reads: the desktop entry starts the
// programs with PICTOR_CONSOLE=window. Then every text the program writes to its console, on
// either stream, is also written on a model of the PC's text screen (text-screen.h), which the
// text mode's set clears; the output (linux-output.h) shows it in the window from the return to
// text mode on, and at the end until a key.
//
//   StartConsoleScreen     reads PICTOR_CONSOLE at start: "window" asks for the screen; unset or
//                          empty it is not asked for; any other value is said in one line on
//                          standard error and ignored
//   ConsoleScreenAsked     the screen is asked for, and its font has not failed
//   ConsoleScreenText      code page 437 bytes written to the console
//   ConsoleScreenClear     the text mode's set: blanks, the cursor at the top left
//   ConsoleScreenWritten   the console has had a text since the start
//   ConsoleScreenChanged   written or cleared since the last ConsoleScreenPicture
//   ConsoleScreenPicture   the screen in pixels, factor 1: 720 × 400, the VGA's 9-pixel cells of
//                          its 8 × 16 font (kVgaFontPath, read at the first picture), light grey
//                          on black, with the underline cursor; nullptr when the font cannot be
//                          read, said in one line on standard error, and from then on the screen
//                          counts as not asked for
#pragma once

#include <string_view>

#include "host/present/rgb-picture.h"

void StartConsoleScreen();
bool ConsoleScreenAsked();
void ConsoleScreenText(std::string_view cp437);
void ConsoleScreenClear();
bool ConsoleScreenWritten();
bool ConsoleScreenChanged();
const RgbPicture* ConsoleScreenPicture();
