// The picture's window (SDL2): the board's picture scaled by the largest whole factor that fits
// the display's usable area, resizable, the picture letterboxed in it with its aspect kept,
// nearest pixel. On X11 the window's pixels are its shared-memory surface: no OpenGL.
//
//   PrepareWindow       when a first picture of this size is about to be drawn: asks the
//                       display whether it answers (display-probe.h), loads the video library
//                       (sdl-library.h), starts its video part and makes the window, hidden,
//                       all on a thread of its own while the picture is drawn
//   OpenWindow          shows the window for a picture of this size, titled as given (make
//                       the title with TitleText), once that has been done (PrepareWindow if
//                       it was not called); false, with the reason in a few words, when no
//                       display answers or the video library cannot use it
//   ShowInWindow        shows a picture; one of a new size first gives the window the whole
//                       factor of that size, unless the user has sized the window
//   WindowNeedsRedraw   the window was exposed or resized since the last show
//   PumpWindowEvents    gathers the keys typed in the window as PC character codes
//   CloseWindow         closes the window; the video library stays up for a later one
//
// Keys: characters as typed (code page 437), Esc 1Bh, Enter 0Dh, Backspace 08h, Tab 09h, Ctrl
// with a letter its control code; keys without a character (cursor, editing and function keys)
// 0 followed by the PC scan code. Compose and dead-key sequences are not taken. Closing the
// window counts as Esc, and so does another client destroying it or the display going away.
// Nothing of the video library's own complaints reaches standard output or standard error.
#pragma once

#include <cstdint>
#include <string>

void PrepareWindow(const std::string& title, int width, int height);
bool OpenWindow(const std::string& title, int width, int height, std::string& reason);
void ShowInWindow(const uint8_t* rgb, int width, int height);
bool WindowNeedsRedraw();
void PumpWindowEvents(std::basic_string<uint8_t>& keys);
void CloseWindow();
