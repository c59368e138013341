// The picture's window: an X window of the program's own (Xlib, loaded when a window is first
// wanted: x11-library.h). Its surface shows any RGB frame, of any size, scaled by the largest
// whole factor by which the window with the window manager's frame fits the work area of the
// monitor it appears on (the one under the pointer: RANDR's monitors or XINERAMA's screens
// within the desktop's work area), resizable. In a size the window manager gave it (a frame
// that did not fit, a tiling layout) the frame stands at the largest whole factor that fits,
// letterboxed; in a size the user gave it, it fills the window with its aspect kept; nearest
// pixel, and below one window pixel per frame pixel the mean of the pixels each window pixel
// covers, so that no line is lost. It carries the package's icon (_NET_WM_ICON). The pixels go to
// the X server through shared memory (MIT-SHM) where the server has it and can attach the program's
// memory, else as ordinary image requests; where the server has RENDER they go at the frame's own
// size and the server scales them (window-image.h); no OpenGL, no file written. A window that grows
// by itself (a frame of a new size) is moved where it would run off its monitor's work area from
// where it stands. The frame's extents are asked of the window manager before the window is mapped,
// in the start, while the first frame is drawn; without a window manager nothing is waited for.
//
//   PrepareWindow       when a first frame of this size is about to be drawn: asks the display
//                       whether it answers (display-probe.h), loads Xlib, connects, and makes
//                       the window, hidden, with its pixel memory, all on a thread of its own
//                       while the frame is drawn
//   OpenWindow          shows the window for a frame of this size, titled as given (make the
//                       title with TitleText), once that has been done (PrepareWindow if it was
//                       not called); false, with the reason in a few words, when no display
//                       answers or no window can be had on it
//   ShowInWindow        shows a frame (3 bytes a pixel, rows top to bottom); one of a new size
//                       first gives the window the whole factor of that size, unless the user
//                       has sized the window
//   WindowNeedsRedraw   the window was resized since the last show: show the frame again
//   PumpWindowEvents    gathers the keys typed in the window as PC character codes
//   WindowEventFd       the connection's file descriptor, which becomes readable when the
//                       window has something to say, or -1 without a window; a caller that
//                       sleeps on it calls PumpWindowEvents first and sleeps only while
//                       WindowEventsQueued is false
//   WaitInWindow        sleeps until the window has something to say, at most timeoutMs
//                       (-1: without limit), then gathers its keys: the wait for a key or the
//                       window's closing of a view that has nothing else to do
//   WindowGone          another client has destroyed the window or its connection is lost
//                       (xkill, the server's end): nothing more can be shown in it
//   CloseWindow         closes the window; the connection stays for a later one
//
// Keys (window-keys.h): characters as typed (code page 437), Esc 1Bh, Enter 0Dh, Backspace
// 08h, Tab 09h, Ctrl with a letter its control code; keys without a character (cursor, editing
// and function keys) 0 followed by the PC scan code. No input method: Compose and dead-key
// sequences are not taken. Each closing of the window (WM_DELETE_WINDOW) counts as an Esc, and
// another client destroying it or the display going away as one Esc. Nothing of Xlib's own
// complaints reaches standard output or standard error.
#pragma once

#include <cstdint>
#include <string>

void PrepareWindow(const std::string& title, int width, int height);
bool OpenWindow(const std::string& title, int width, int height, std::string& reason);
void ShowInWindow(const uint8_t* rgb, int width, int height);
bool WindowNeedsRedraw();
void PumpWindowEvents(std::basic_string<uint8_t>& keys);
int WindowEventFd();
bool WindowEventsQueued();
void WaitInWindow(int timeoutMs, std::basic_string<uint8_t>& keys);
bool WindowGone();
void CloseWindow();
