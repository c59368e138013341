// The thumbnail's file: an 8-bit RGB PNG written through libpng, atomically. The picture goes to
// a new file beside the output (".NAME.XXXXXX" in the output's folder), is flushed to the disk
// and then renamed to the output, so that a reader sees the old file or the whole new one, never
// a part. On any failure the new file is removed and the output is left as it was.
//
//   WritePngFile(path, picture, error)   true when the file stands; else false with one line
//                                        in error (no line end) saying what failed
#pragma once

#include <string>

#include "host/present/thumbnail/thumbnail-scaling.h"

bool WritePngFile(const std::string& path, const RgbPicture& picture, std::string& error);
