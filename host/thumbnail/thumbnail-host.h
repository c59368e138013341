// The thumbnailer's host: the platform surface for a drawing that nobody watches. No window, no
// terminal, no keys: KeyWaiting never finds one, so a drawing is never aborted. The programs'
// messages (the fatal line, the run-time I/O error report, the processor's diagnostic) go to
// standard error; their other texts go nowhere. Silent speaker, no colour statistics.
//
//   RunHeadless(executable, input, entry)
//       runs entry (the drawing) with input as argument 1 and executable as the program's path,
//       which begins the fatal lines and this host's own (the run-time I/O error report, the
//       processor's diagnostic); gives the exit code the run ended with, 0 when entry returned
//   BackDisplayWithLargePage()
//       in the process that draws, before RunHeadless: the board's display memory in one
//       huge page where the kernel has one, so that a drawing takes one page fault instead of
//       one for each 4 KiB page; the board's clear then writes its zeros
//   ShownWindow(x, y, width, height, picture)
//       the window's part of the screen as the board's video output shows it now, clipped to
//       the screen (thumbnail-scaling.h); false when the board does not drive the screen
//
// For a drawing inside another program (the gdk-pixbuf loader), which must leave that program's
// streams and memory as it found them:
//   CaptureHeadlessMessages(into)
//       the messages are appended to *into instead of going to standard error; nullptr: to
//       standard error again
//   PowerOnHeadless()
//       the board and the VGA back to power-on, so that a drawing never depends on the one
//       before it in the same program
//   ReleaseHeadlessBlocks()
//       frees every block that AllocateBlock gave out; whatever pointed into them (the view
//       state's colour map) is not to be used until the next start-up
#pragma once

#include <functional>
#include <string>

#include "host/present/rgb-picture.h"

int RunHeadless(const std::string& executable, const std::string& input,
                const std::function<void()>& entry);
void BackDisplayWithLargePage();
bool ShownWindow(int x, int y, int width, int height, RgbPicture& picture);
void CaptureHeadlessMessages(std::string* into);
void PowerOnHeadless();
void ReleaseHeadlessBlocks();
