// The thumbnail's file: an 8-bit RGB PNG made in memory (host/present/png), then written over
// the output in place. The desktop's caller may have made the output itself and hold it open,
// reading the thumbnail back through its own descriptor, so the file is written into, never
// replaced by a renamed one; a symbolic link is written through. Only a regular file or a new
// name is taken: a device, a FIFO or a folder is refused and left as it was. Nothing is written
// before the PNG is complete, so a failure of the drawing or of the encoding leaves an existing
// output untouched; a failed write leaves the output empty (a new one is removed), never a part
// of a PNG. The file is a cache entry, so it is not synced to the disk.
//
//   EncodePng(picture, png, error)       the whole PNG in png; else false with one line in error
//   WritePngFile(path, picture, error)   true when the file holds the PNG; else false with one
//                                        line in error (no line end) saying what failed
//   WritePngBytes(path, png, error)      the same for a PNG made already (EncodePng's bytes)
//   OpenExistingOutput(path)             a descriptor open for writing on the regular file that
//                                        stands at path now (through a link), nothing changed in
//                                        it; -1 for anything else (a new name, a FIFO, a device,
//                                        a folder, a failed open), which WritePngBytes judges
//   WritePngInto(descriptor, png, error) the PNG over that open file, as WritePngBytes writes
//                                        it: at its start, cut to its length, emptied on failure
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/present/rgb-picture.h"

bool EncodePng(const RgbPicture& picture, std::vector<uint8_t>& png, std::string& error);
bool WritePngFile(const std::string& path, const RgbPicture& picture, std::string& error);
bool WritePngBytes(const std::string& path, const std::vector<uint8_t>& png, std::string& error);
int OpenExistingOutput(const std::string& path);
bool WritePngInto(int descriptor, const std::vector<uint8_t>& png, std::string& error);
