// The console font's file, read for the PC's text screen.
//
//   LoadPsfFont(path, font, error)   the font in the file at path, gzip'd or not; false with a
//                                    reason that names the path once
//
// Only a regular file is read, and the open never waits: a FIFO or a device at the font's path
// is refused at once rather than holding the run before its window.
#pragma once

#include <string>

#include "host/present/text-screen/psf-font.h"

bool LoadPsfFont(const std::string& path, PsfFont& font, std::string& error);
