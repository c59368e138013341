// The picture that the thumbnailer draws, at full size, for a program that has loaded the
// gdk-pixbuf loader: the same readers, display driver and emulated board, headless
// (host/thumbnail), the format given by the loader (the MIME type that chose it).
//
//   DrawPictureFile(path, format, picture, error)
//       the viewer's first drawing of the file at path read as format; the part of the board's
//       screen that the picture's window covers, as the board's video output shows it, in
//       picture; false with the drawing's message in error (the file's path left out)
//
// The drawing's state is the module's own (the board, the view state), so one drawing runs at a
// time: the calls are serialised, and each starts from the board's and the VGA's power-on, so
// that a picture never depends on the one before. Nothing is written to the host program's
// streams, nothing ends it: the ends of a drawing come back as false, and every block that the
// drawing took is given back.
#pragma once

#include <string>

#include "common/view-state.h"
#include "host/present/rgb-picture.h"

bool DrawPictureFile(const std::string& path, ImageFormat format, RgbPicture& picture,
                     std::string& error);
