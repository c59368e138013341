// The picture's window (SDL2): the board's picture scaled by the largest whole factor that fits
// the display, resizable, the picture letterboxed in it with its aspect kept, nearest pixel.
//
//   OpenWindow          opens the window for a picture of this size; false without a display
//   ShowInWindow        shows a picture (the window keeps it for redrawing)
//   WindowNeedsRedraw   the window was exposed or resized since the last show
//   PumpWindowEvents    gathers the keys typed in the window as PC character codes
//   CloseWindow         closes the window and leaves SDL
//
// Keys: characters as typed (code page 437), Esc 1Bh, Enter 0Dh, Backspace 08h, Tab 09h, Ctrl
// with a letter its control code; keys without a character (cursor, editing and function keys)
// 0 followed by the PC scan code. Closing the window counts as Esc.
#pragma once

#include <cstdint>
#include <string>

bool OpenWindow(const std::string& title, int width, int height);
void ShowInWindow(const uint8_t* rgb, int width, int height);
bool WindowNeedsRedraw();
void PumpWindowEvents(std::basic_string<uint8_t>& keys);
void CloseWindow();
